// Saves in the real main window through names that are symbolic links, or chains of them
// (1, 2 and 5 links, each in a folder of its own, by relative or full paths): the quick tag
// editor's title save of an MPEG file (lame's, tagged by python3-mutagen with no padding,
// so the file is rewritten) and of an Ogg file (oggenc's) writes the file at the chain's
// end, which mutagen reads back; every link keeps its text. The word list's export through a
// chain writes its end; through links that loop or end nowhere it is refused with a message
// naming the cause, and nothing changes.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "mainwindow/MainFormCommands.h"
#include "quick_tag_editor_window.h"
#include "support/file_bytes.h"
#include "support/link_chains.h"
#include "support/mutagen_peer.h"
#include "templates/WordReplacerToolBaseFormUnit.h"

namespace {

// Tags the MPEG file argv[1] with the title argv[2] in ID3v2.3 and no padding, the Ogg
// file with it as its TITLE comment.
const char* const kTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
from mutagen.oggvorbis import OggVorbis
path, title = sys.argv[1], sys.argv[2]
if path.endswith(".ogg"):
    f = OggVorbis(path)
    f["TITLE"] = title
    f.save()
else:
    t = ID3()
    t.add(TIT2(encoding=3, text=title))
    t.add(TPE1(encoding=3, text="Linked Artist"))
    t.save(path, v2_version=3, padding=lambda info: 0)
print("{}")
)";

class SaveThroughLinksInWindow : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    root = TaggingFolder(QStringLiteral("Links"));
    folder = root + QStringLiteral("/Songs");
    ASSERT_TRUE(QDir().mkpath(folder));
  }

  // The title mutagen reads in the file: its ID3v2 TIT2, or its Ogg TITLE comment.
  static QString TitleOf(const QString& File) {
    if (File.endsWith(QLatin1String(".mp3"))) return MutagenText(File, "TIT2");
    const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {File});
    const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
    return frames.value("TITLE").toObject().value("text").toArray().first().toString();
  }

  QString root;
};

TEST_F(SaveThroughLinksInWindow, ATitleSaveWritesTheFileAtTheEndOfTheChain) {
  struct Case {
    QString sample, ext;
    int links;
    bool relative;
    QString name, real;
  };
  std::vector<Case> cases;
  for (const auto& [sample, ext] : {std::pair{kMp3, QStringLiteral("mp3")}, std::pair{kOgg, QStringLiteral("ogg")}})
    for (const int links : {1, 2, 5})
      for (const bool relative : {true, false}) {
        const QString stem = QStringLiteral("%1 %2 links %3").arg(ext).arg(links).arg(relative ? "relative" : "full");
        cases.push_back({sample, ext, links, relative, stem + u'.' + ext,
                         root + QStringLiteral("/Store/") + stem + QStringLiteral("/real.") + ext});
      }
  for (const Case& c : cases) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.real).path()));
    ASSERT_TRUE(QFile::copy(c.sample, c.real));
    ASSERT_TRUE(QFile::setPermissions(c.real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(peer::runMutagen(kTagScript, {c.real, QStringLiteral("Old")}));
    ASSERT_NO_FATAL_FAILURE(makeLinkChain(folder + u'/' + c.name, root + QStringLiteral("/Hops/") + c.name, c.links,
                                          c.real, c.relative));
  }
  const auto before = treeRecord(root);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);

  QStringList reals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_NO_FATAL_FAILURE(ClickRow(c.name));
    ASSERT_EQ(title->currentText().toStdString(), "Old");
    const QString typed = QStringLiteral("A Title Long Enough Not To Fit Where The Old One Was");
    ASSERT_NO_FATAL_FAILURE(TypeTitle(typed));
    ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    EXPECT_EQ(TitleOf(c.real).toStdString(), typed.toStdString());
    EXPECT_FALSE(QFileInfo(c.real).isSymLink());
    reals << c.real.mid(root.size());
  }
  // Only the real files changed: every link keeps its text, no copy is left anywhere.
  QStringList changed = treeChanges(before, treeRecord(root));
  changed.sort();
  reals.sort();
  EXPECT_EQ(changed.join(u'|').toStdString(), reals.join(u'|').toStdString());
}

TEST_F(SaveThroughLinksInWindow, AWordListExportThroughLinksWritesTheEndOrIsRefused) {
  const QString lists = root + QStringLiteral("/Lists/");
  const QString real = root + QStringLiteral("/Store/words/real.txt");
  writeFile(real, "old");
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(lists + "chain.txt", root + "/Hops/chain", 5, real, true));
  // words.txt -> Other/loop.txt -> words.txt, and a chain whose end is missing.
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../Other/loop.txt"), lists + "words.txt"));
  ASSERT_NO_FATAL_FAILURE(makeLink(lists + "words.txt", root + QStringLiteral("/Other/loop.txt")));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(lists + "gone.txt", root + "/Hops/gone", 2, root + "/Store/words/gone.txt", false));
  const QString plain = home + QStringLiteral("/plain.txt");
  const auto before = treeRecord(root);

  form = Open();
  form->show();
  Settle();
  form->Commands->RunModal = [&](QDialog& d) {
    auto& words = dynamic_cast<TWordReplacerToolBaseForm&>(d);
    TWordReplacerToolBaseForm::AddRow(*words.WordListView, QStringLiteral("dj"), QStringLiteral("DJ"));
    for (const QString& target : {plain, lists + "chain.txt", lists + "words.txt", lists + "gone.txt"}) {
      dialogs.saveNames.push_back(target);
      words.actExportWordList->trigger();
    }
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form, "actWordPrefs")->trigger();

  ASSERT_TRUE(readFileBytes(plain).contains("dj\nDJ\n")) << readFileBytes(plain).toStdString();
  EXPECT_EQ(readFileBytes(real).toStdString(), readFileBytes(plain).toStdString());
  ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(lists + "words.txt") && dialogs.shown[0].contains("form a loop"))
      << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[1].contains(lists + "gone.txt") && dialogs.shown[1].contains("which does not exist"))
      << dialogs.shown[1].toStdString();
  EXPECT_EQ(treeChanges(before, treeRecord(root)).join(u'|').toStdString(), "/Store/words/real.txt");
}

}  // namespace
