// The dynamic tag editor on an Ogg Vorbis file another program tagged: the page saved into
// the cache and the finish's apply writing the comments, with vorbiscomment reading the file
// before and after. A title edit changes the title and nothing else, whichever of the
// fields Vorbis comments carry the page shows.
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "dte_page_fixture.h"
#include "support/editor_roundtrip.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "templates/DTE_WizardApply.h"

namespace {

using dte::combo;
using dte::PageRig;

// The wizard's finish: what the page saved into its cache applied to the files.
TDTEApplyReport ApplyThePage(PageRig& rig) {
  TCacheHandler handler(2048, false, false, [] {});
  TDTEApply apply(handler, nullptr);
  return apply.Run(rig.files, rig.page->CacheFolder, {}, [](int, int, const QString&) { return true; });
}

TEST(DTEOggRoundTrip, ATitleEditKeepsEveryOtherComment) {
  const struct {
    const char* name;
    QList<TDTEPageField> fields;
  } pages[] = {
      {"a page with only the title", {combo("Title", "TITL")}},
      {"a page with every field Vorbis comments carry",
       {combo("Title", "TITL"), combo("Version", "TREM"), combo("Album", "TALB"), {"Track", 3, "TRCK"},
        combo("Artist", "TART"), combo("Publisher", "TPUB"), combo("Comment", "TCOMM"), {"Genre", 10, "TGEN"},
        {"Year", 9, "TRECY"}, combo("Studio", "TSTU"), combo("Copyright", "TCOP")}},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    PageRig rig(p.fields);
    const QString path = roundtrip::copyFixture(roundtrip::vorbisMany, rig.dir.path());
    const QJsonObject before = roundtrip::peerView(path);
    rig.files.Add(path, -1);
    rig.Show(path);
    rig.Combo("TITL")->SetEditText(QStringLiteral("New Title"));
    ASSERT_TRUE(rig.page->SavePage(false));

    const TDTEApplyReport report = ApplyThePage(rig);
    ASSERT_EQ(report.Done, 1) << report.Text().toStdString();

    const QJsonObject after = roundtrip::peerView(path);
    roundtrip::expectKeptExcept(before, after, {"TITLE"}, QStringLiteral("dynamic tag editor"));
    EXPECT_EQ(after.value("TITLE").toObject().value("text").toArray(), QJsonArray{"New Title"});
  }
}

// Fields the page shows and the user empties lose their comments; the fields the page does
// not show keep theirs. The page is saved twice (the user came back to the file): the
// second save, which found the fields already empty, still empties them.
TEST(DTEOggRoundTrip, EmptiedFieldsLoseTheirCommentsAndUnshownOnesStay) {
  PageRig rig({combo("Title", "TITL"), combo("Artist", "TART"), combo("Publisher", "TPUB"),
               {"Year", 9, "TRECY"}, {"Genre", 10, "TGEN"}});
  const QString path = roundtrip::copyFixture(roundtrip::vorbisMany, rig.dir.path());
  const QJsonObject before = roundtrip::peerView(path);
  rig.files.Add(path, -1);
  rig.Show(path);
  rig.Combo("TART")->SetEditText(QString());
  rig.Combo("TPUB")->SetEditText(QString());
  auto* year = rig.page->YearField(QStringLiteral("TRECY"));
  ASSERT_NE(year, nullptr);
  year->Spin()->clear();
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(path);
  rig.Combo("TITL")->SetEditText(QStringLiteral("New Title"));
  ASSERT_TRUE(rig.page->SavePage(false));

  const TDTEApplyReport report = ApplyThePage(rig);
  ASSERT_EQ(report.Done, 1) << report.Text().toStdString();

  const QJsonObject after = roundtrip::peerView(path);
  for (const char* gone : {"ARTIST", "ORGANIZATION", "DATE"}) EXPECT_FALSE(after.contains(gone)) << gone;
  EXPECT_EQ(after.value("TITLE").toObject().value("text").toArray(), QJsonArray{"New Title"});
  roundtrip::expectKeptExcept(before, after, {"TITLE", "ARTIST", "ORGANIZATION", "DATE"},
                              QStringLiteral("dynamic tag editor, fields emptied"));
}

}  // namespace
