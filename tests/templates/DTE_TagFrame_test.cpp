// The dynamic tag page by the object names of its controls: every field kind builds its
// control, locks and the automatic track numbers go from file to file, a CDDB row that
// found nothing fills nothing, and a page with every kind for a look.

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <gtest/gtest.h>

#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "dte_page_fixture.h"
#include "online/CDDBHandlerUnit.h"
#include "support/fake_main_form.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/xdg_sandbox.h"
#include "templates/DTE_PictureSlots.h"

namespace {

using dte::PageRig;

// One field of every kind, kinds without a control, and a caption without a field id.
const QList<TDTEPageField> kEveryKind{
    {"Title", 0, "TITL"},   {"Album", 0, "TALB"},     {"Rating", 0, "TRAT"},   {"Media", 0, "TMED"},
    {"Counter", 1, "TCNT"}, {"Code", 2, "TCODE"},     {"Track", 3, "TRCK"},    {"CD", 3, "TCD"},
    {"Nothing", 4, "TNOT"}, {"Encoding", 5, "TENCD"}, {"None", 6, "TSIX"},     {"BPM", 7, "TBPM"},
    {"Pictures", 8, "TPIC"}, {"Year", 9, "TRECY"},    {"Genre", 10, "TGEN"},   {"Big", 11, "TBIG"},
    {"Unknown", 0, ""},
};

template <class T>
T* find(const PageRig& rig, const char* name) {
  return rig.page->FieldsHost()->findChild<T*>(QLatin1String(name));
}

TEST(DTETagFrame, EveryFieldKindBuildsItsControlByName) {
  PageRig rig(kEveryKind);
  const struct {
    const char* name;
    const char* className;
  } controls[] = {
      {"ctrl_cmb_zzTITL", "TKZRCombo"},
      {"ctrl_cmb_zzTRAT", "TKZRCombo"},
      {"ctrl_spn_zzTCNT", "TKZRSpeedButtonSpin"},
      {"ctrl_mask_zzTCODE", "TKZRSpeedButtonMaskEdit"},
      {"ctrl_track_zzTRCK", "TKZRTrack"},
      {"ctrl_track_zzTCD", "TKZRTrack"},
      {"ctrl_dedit_zzTENCD", "TKZRSpeedButtonDateEdit"},
      {"ctrl_bpm_zzTBPM", "TKZRSpeedButtonMaskEdit"},
      {"ctrl_bpmbtn_zzTBPM", "TKZRSpeedButton"},
      {"ctrl_picblock_zzTPIC", "TDTE_PictureSlots"},
      {"ctrl_picchkfront_zzTPIC", "QCheckBox"},
      {"ctrl_moedityear_zzTRECY", "TKZRSpeedButtonSpin"},
      {"ctrl_genedit_zzTGEN", "TKZRGenre"},
      {"ctrl_cmb_zz", "TKZRCombo"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* w = find<QWidget>(rig, c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), c.className);
  }
  for (const char* none : {"TNOT", "TSIX", "TBIG"})
    EXPECT_TRUE(rig.page->FieldsHost()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("zz") + none + "$")).isEmpty())
        << none;

  // The check captions, and the fixed value lists of the rating and media fields.
  EXPECT_EQ(find<TKZRTrack>(rig, "ctrl_track_zzTRCK")->Check1Text(), "Current Track");
  EXPECT_EQ(find<TKZRTrack>(rig, "ctrl_track_zzTRCK")->Check2Text(), "Total Tracks");
  EXPECT_EQ(find<TKZRSpeedButtonDateEdit>(rig, "ctrl_dedit_zzTENCD")->ChkCaption(), "Encoding Date");
  EXPECT_EQ(rig.Combo("TRAT")->Items(), (QStringList{"", "Bad", "Poor", "Good", "Very Good", "Awesome"}));
  EXPECT_EQ(rig.Combo("TMED")->Items().value(0), "");
  EXPECT_GT(rig.Combo("TMED")->Items().size(), 5);
  EXPECT_EQ(find<TKZRSpeedButton>(rig, "ctrl_bpmbtn_zzTBPM")->Caption(), "Edit");
  // Rows follow each other: the picture block and the genre panel take their own heights.
  EXPECT_EQ(find<QWidget>(rig, "ctrl_cmb_zzTITL")->y(), 8);
  EXPECT_EQ(find<QWidget>(rig, "ctrl_cmb_zzTALB")->y(), 32);
  EXPECT_EQ(find<QWidget>(rig, "ctrl_moedityear_zzTRECY")->y(),
            find<QWidget>(rig, "ctrl_picblock_zzTPIC")->y() + TDTE_PictureSlots::BlockHeight);
  EXPECT_EQ(rig.page->FieldsHost()->height(), find<QWidget>(rig, "ctrl_cmb_zz")->y() + 24 + 16);

  // Building again replaces the controls instead of doubling them.
  rig.page->BuildFields(kEveryKind);
  EXPECT_EQ(rig.page->FieldsHost()->findChildren<QWidget*>("ctrl_cmb_zzTITL").size(), 1);
}

const QString kTrackFive = QStringLiteral(
    "[['TRCK', {'encoding': 0, 'text': ['5/12']}], ['TALB', {'encoding': 0, 'text': ['First Album']}]]");
const QString kOtherAlbum = QStringLiteral(
    "[['TRCK', {'encoding': 0, 'text': ['9/12']}], ['TALB', {'encoding': 0, 'text': ['Second Album']}]]");

TEST(DTETagFrame, AutomaticTrackNumbersFollowNextAndBack) {
  PageRig rig({{"Track", 3, "TRCK"}});
  const QString a = rig.Song("a.mp3", kTrackFive);
  const QString b = rig.Song("b.mp3", kOtherAlbum);
  TKZRTrack* track = rig.page->TrackField("TRCK");
  rig.Show(a, {.FirstPage = true, .AutoIncTrack = true}, true);
  EXPECT_EQ(track->CurrentTrack(), 5);
  EXPECT_EQ(track->TotalTrack(), 12);
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(b, {.AutoIncTrack = true, .Direction = 1}, true);
  EXPECT_EQ(track->CurrentTrack(), 6) << "the next file gets the next number, not its own 9";
  EXPECT_EQ(track->TotalTrack(), 12);
  EXPECT_TRUE(track->SaveField());
  EXPECT_TRUE(track->State());
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(a, {.AutoIncTrack = true, .Direction = -1}, true);
  EXPECT_EQ(track->CurrentTrack(), 5);

  ASSERT_EQ(rig.Commit(b), CommitDone);
  EXPECT_EQ(dte::Dump(b).Text("TRCK"), "6/12");

  // Without the option each file shows its own number.
  rig.Show(b, {}, false);
  EXPECT_EQ(track->CurrentTrack(), 6) << "what the page saved for b";
}

TEST(DTETagFrame, ALockedAlbumGoesOntoTheNextFile) {
  PageRig rig({{"Album", 0, "TALB"}, {"Title", 0, "TITL"}});
  const QString a = rig.Song("a.mp3", kTrackFive);
  const QString b = rig.Song("b.mp3", kOtherAlbum);
  rig.Show(a);
  TKZRCombo* album = rig.Combo("TALB");
  album->SetEditText("Locked Album");
  album->CheckBox()->click();
  ASSERT_TRUE(album->Locked());
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(b);
  EXPECT_EQ(album->EditText(), "Locked Album");
  EXPECT_TRUE(rig.page->IsFieldChanged("ctrl_cmb_zzTALB"));
  EXPECT_TRUE(rig.page->IsFieldLocked("ctrl_cmb_zzTALB"));
  ASSERT_TRUE(rig.page->SavePage(false));
  ASSERT_EQ(rig.Commit(b), CommitDone);
  EXPECT_EQ(dte::Dump(b).Text("TALB"), "Locked Album");
}

// Values that need more than a text: the rating's item, the tempo with its save toggle,
// the years with theirs, the sort order taken from the name as it is saved; the counter's
// tempo.
TEST(DTETagFrame, LoadingFillsEveryKindFromTheFile) {
  FakeMainForm main;
  main.writeID3v24 = true;  // so that the sort order is a frame of its own
  PageRig rig({{"Rating", 0, "TRAT"}, {"BPM", 7, "TBPM"}, {"Year", 9, "TRECY"}, {"Rel. Year", 9, "TRELY"},
               {"Org. Year", 9, "TORGY"}, {"Album", 0, "TALB"}, {"Album Sort Order", 0, "TASO"}},
              &main);
  const QString a = rig.Song("a.mp3", QStringLiteral(
      "[['TXXX', {'encoding': 0, 'desc': '#Vantor2 Rating', 'text': ['4']}],"
      " ['TBPM', {'encoding': 0, 'text': ['98']}], ['TDRC', {'encoding': 0, 'text': ['1987']}],"
      " ['TALB', {'encoding': 0, 'text': ['An Album']}]]"));
  rig.Show(a, {.AutoSortOrder = true});
  EXPECT_EQ(rig.Combo("TRAT")->ItemIndex(), 4);
  EXPECT_EQ(rig.Combo("TRAT")->EditText(), "Very Good");
  EXPECT_TRUE(rig.page->BPMField()->SaveField());
  EXPECT_EQ(rig.page->YearField("TRECY")->Value(), 1987);
  EXPECT_TRUE(rig.page->YearField("TRECY")->SaveField());
  EXPECT_EQ(rig.page->GetYearValue("ctrl_moedityear_zzTRECY"), 1987);
  EXPECT_EQ(rig.page->YearField("TRELY")->Value(), 0);
  EXPECT_EQ(rig.page->GetYearValue("ctrl_moedityear_zzTRELY"), -1) << "not to be written";
  EXPECT_EQ(rig.page->YearField("TORGY")->Value(), 2002) << "the reset value stays";
  EXPECT_EQ(rig.Combo("TASO")->EditText(), "") << "filled when the page is saved";
  EXPECT_FALSE(rig.Combo("TASO")->State());

  rig.page->RunBPMCounter = [](QString& text) {
    text = QStringLiteral("126") + QLocale().decimalPoint() + QStringLiteral("40");
    return true;
  };
  find<TKZRSpeedButton>(rig, "ctrl_bpmbtn_zzTBPM")->Click();
  EXPECT_EQ(rig.page->BPMField()->EditMaskText(), QStringLiteral("126") + QLocale().decimalPoint() + "40");
  EXPECT_TRUE(rig.page->BPMField()->SaveField());

  // The album renamed before the save: its sort order is the new name, not the loaded one.
  rig.Combo("TALB")->SetEditText("Renamed Album");
  ASSERT_TRUE(rig.page->SavePage(false));
  EXPECT_EQ(rig.Combo("TASO")->EditText(), "Renamed Album");
  ASSERT_EQ(rig.Commit(a), CommitDone);
  EXPECT_EQ(dte::Dump(a).Text("TSOA"), "Renamed Album");
}

// The file has no table of contents of its own: the look-up's row says that nothing was
// found, and the page stays as it was (no "No Information Found" album).
TEST(DTETagFrame, ACDDBRowThatFoundNothingFillsNothing) {
  XdgSandbox xdg;
  QString error;
  ASSERT_TRUE(InstallSettingsTree(QStringLiteral(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg"), &error))
      << error.toStdString();
  TRegVantor settings;
  settings.WriteString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), QStringLiteral("CDDB Server"),
                       QStringLiteral("http://127.0.0.1:9/~cddb/cddb.cgi"));
  PageRig rig({{"Album", 0, "TALB"}, {"Title", 0, "TITL"}, {"Rel. Year", 9, "TRELY"}});
  rig.page->Settings = &settings;
  const QString a = rig.Song("a.mp3", kTrackFive);
  rig.Show(a);
  rig.page->LookupCDDB();
  EXPECT_EQ(rig.Combo("TALB")->EditText(), "First Album");
  EXPECT_FALSE(rig.Combo("TALB")->State());
  EXPECT_TRUE(rig.Combo("TITL")->EditText().isEmpty());

  // A row with texts fills the fields as edits; an empty release year resets it to 2002.
  TCDDBTrackItem row;
  row[TCDDBTrackItem::Album] = "Disc Album";
  row[TCDDBTrackItem::Title] = "Disc Title";
  rig.page->YearField("TRELY")->SetValue(1990);
  rig.page->FillFromCDDBRow(row);
  EXPECT_EQ(rig.Combo("TALB")->EditText(), "Disc Album");
  EXPECT_TRUE(rig.Combo("TALB")->State());
  EXPECT_EQ(rig.Combo("TITL")->EditText(), "Disc Title");
  EXPECT_EQ(rig.page->YearField("TRELY")->Value(), 2002);
  EXPECT_FALSE(rig.page->YearField("TRELY")->SaveField());
}

// A page with every field kind and the picture block, for a look.
TEST(DTETagFrame, Screenshot) {
  PageRig rig(kEveryKind);
  const QString cover = rig.dir.filePath("cover.png");
  writeFile(cover, PictureBytes("PNG", QSize(200, 200), QColor(40, 90, 200)));
  const QString a = rig.Song("a.mp3", QStringLiteral("[['TIT2', {'encoding': 0, 'text': ['A Title']}],"
                                                     " ['TRCK', {'encoding': 0, 'text': ['5/12']}],"
                                                     " ['TCON', {'encoding': 0, 'text': ['Rock']}],"
                                                     " ['APIC', {'encoding': 0, 'mime': 'image/png', 'type': 3,"
                                                     " 'desc': 'Front', 'data': '%1'}]]")
                                          .arg(QString::fromLatin1(readFileBytes(cover).toHex())));
  rig.page->PictureSlots()->SetTypeNames("Cover (front)", "Cover (back)", "Other");
  rig.Show(a);
  rig.page->resize(680, 900);
  rig.page->show();
  EXPECT_TRUE(SaveScreenshot(rig.page.get(), QStringLiteral("dte_tag_page")));
}

}  // namespace
