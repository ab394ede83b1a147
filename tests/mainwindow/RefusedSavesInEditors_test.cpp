// Another program (python3-mutagen) changes a file of a three-file selection while the
// user edits it. The save that refuses it asks one question, naming the file: Yes loads
// the file again with the user's changed fields put on what the other program saved, No
// leaves the file as the other program left it, Cancel goes back to the editor. Whatever
// is chosen, every file of the selection can still be reached and saved. In the advanced
// tag editor and in the dynamic tag editor, through the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <functional>

#include "controls/KZRCombo.h"
#include "dte_wizard_steps.h"
#include "other_tagger_scripts.h"
#include "explorer_window_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/settled_files.h"

namespace {

// The tag every file starts with (argv[2] its title); an
// Ogg file gets them as Vorbis comments.
const char* const kOwnTag = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
from mutagen.oggvorbis import OggVorbis
if sys.argv[1].endswith(".ogg"):
    f = OggVorbis(sys.argv[1])
    f.delete()
    f["TITLE"], f["ARTIST"] = sys.argv[2], "First"
    f.save()
else:
    t = ID3()
    t.add(TIT2(encoding=3, text=sys.argv[2]))
    t.add(TPE1(encoding=3, text="First"))
    t.save(sys.argv[1], v2_version=3)
print("{}")
)";

class RefusedSavesInEditors : public ExplorerWindow {
 protected:
  // Three songs tagged by mutagen, settled, in the window's list, all selected; the first
  // an Ogg Vorbis file when FirstOgg.
  void ThreeSongs(bool FirstOgg = false) {
    if (FirstOgg) folder = TaggingFolder(QStringLiteral("With Ogg"));
    files.clear();
    for (int i = 1; i <= 3; ++i) {
      const bool ogg = FirstOgg && i == 1;
      const QString file = Copy(ogg ? kOgg : kMp3, QStringLiteral("song %1.%2").arg(i).arg(ogg ? "ogg" : "mp3"));
      ASSERT_TRUE(peer::runMutagen(kOwnTag, {file, QStringLiteral("Old %1").arg(i)}));
      files << file;
    }
    for (const QString& file : files) ASSERT_TRUE(waitUntilSettled(file));
    if (!form) {
      ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
    } else {
      auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
      ASSERT_TRUE(view && view->TreeFrame()->BrowseTo(folder));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 3; }, kEventCeilingMs));
    ASSERT_NO_FATAL_FAILURE(SelectAll());
  }

  void SelectAll() {
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(list->GetSelectedCount(), 3);
  }

  // The three files back to their own tags ("Old 1" to "Old 3"), settled and all selected,
  // before a case: nothing shown yet, and Answer the answer to the question to come.
  void StartCase(platform::MsgButton Answer) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(peer::runMutagen(kOwnTag, {files[i], QStringLiteral("Old %1").arg(i + 1)}));
    for (const QString& file : files) ASSERT_TRUE(waitUntilSettled(file));
    ASSERT_NO_FATAL_FAILURE(SelectAll());
    dialogs.shown.clear();
    dialogs.answers = {Answer};
  }

  // The advanced tag editor on the selection, opened by the Tools command and shown: Steps
  // drive it and give back its result. Whether it ran.
  bool RunAdvancedTagEditor(const std::function<int(TAdvancedTagEditorForm&)>& Steps) {
    bool ran = false;
    form->ActionDataModule->RunModal = [&](QDialog& Tool) {
      auto& editor = dynamic_cast<TAdvancedTagEditorForm&>(Tool);
      ran = true;
      editor.show();
      return Steps(editor);
    };
    form->ActionDataModule->actATE->trigger();
    form->ActionDataModule->RunModal = nullptr;
    QCoreApplication::processEvents();
    return ran;
  }

  // On the page of the three (Page 0 to 2) that shows file K, its title as read ("Old K+1")
  // typed over with "New K+1"; before Finish on the last page, the other program changes the
  // first file. Then Next, or Finish.
  void TypeNewTitle(TKZRCombo& Title, QPushButton& Next, int Page, int K) {
    EXPECT_EQ(Title.EditText(), QStringLiteral("Old %1").arg(K + 1));
    Title.SetEditText(QStringLiteral("New %1").arg(K + 1));
    if (Page == 2) {
      EXPECT_EQ(Next.text(), QStringLiteral("&Finish"));
      OtherProgramChanges(files[0]);
    }
    Next.click();
  }

  // The save refused the first file with one question, and showed nothing else.
  void AskedOnceAboutTheFirstFile() const {
    EXPECT_EQ(RefusalsOf(files[0]), 1) << Shown().toStdString();
    EXPECT_EQ(dialogs.shown.size(), 1) << "one message for the refusal: " << Shown().toStdString();
  }

  void OtherProgramChanges(const QString& File) { ASSERT_TRUE(peer::runMutagen(kOtherArtist, {File})); }

  // The title or the artist mutagen reads in File (ID3v2, or Vorbis comments).
  static QString Read(const QString& File, bool Title) {
    if (!File.endsWith(QLatin1String(".ogg"))) return MutagenText(File, Title ? "TIT2" : "TPE1");
    const auto doc = peer::runMutagen(peer::oggCommentDumpScript, {File});
    const QJsonObject frames = doc ? doc->object().value("frames").toObject() : QJsonObject();
    return frames.value(Title ? "TITLE" : "ARTIST").toObject().value("text").toArray().first().toString();
  }

  // The questions and messages shown that name File as changed by another program.
  int RefusalsOf(const QString& File) const {
    int n = 0;
    for (const QString& Text : dialogs.shown)
      n += Text.contains(File) && Text.contains(QLatin1String("was changed after its tag was read"));
    return n;
  }

  QString Shown() const { return dialogs.shown.join(QStringLiteral(" | ")); }

  const SettleTime settle{50};
  QStringList files;
};

// The advanced tag editor: a title typed on each of the three files, the first file
// changed by the other program before Finish. The refusal is one question; after it the
// editor stays open with its navigation whole, and every file is reached and saved.
TEST_F(RefusedSavesInEditors, TheAdvancedTagEditorAsksOnceAndEveryFileStaysReachable) {
  struct Case {
    const char* name;
    platform::MsgButton answer;
    const char* firstTitle;   // file 1's title in the end (its artist is the other program's)
    const char* shownAfter;   // the file the editor shows after the question
  };
  const Case cases[] = {
      {"load again", platform::Yes, "New 1", "Editing file 1 of 3"},
      {"leave it", platform::No, "Old 1", nullptr},  // nothing left to save: the editor closes
      {"go back", platform::Cancel, "Old 1", "Editing file 3 of 3"},
  };
  Stored()->SetAdvancedTaggerSaveID32(true);
  ASSERT_NO_FATAL_FAILURE(ThreeSongs());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartCase(c.answer));
    const bool ran = RunAdvancedTagEditor([&](TAdvancedTagEditorForm& editor) {
      const auto at = [&] { return editor.lblProgressMessage->text(); };
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(at(), QStringLiteral("Editing file %1 of 3").arg(i));
        TypeNewTitle(*editor.fldTitle, *editor.NextButton, i - 1, i - 1);
      }
      AskedOnceAboutTheFirstFile();
      if (!c.shownAfter) {
        EXPECT_EQ(editor.result(), int(QDialog::Accepted));
        return editor.result();
      }
      EXPECT_NE(editor.result(), int(QDialog::Accepted)) << "the editor closed with file 1 unsaved";
      EXPECT_EQ(at(), QLatin1String(c.shownAfter));
      if (c.answer == platform::Yes) {
        // The file as the other program left it, with the user's title on it.
        EXPECT_EQ(editor.fldTitle->EditText(), QStringLiteral("New 1"));
        EXPECT_EQ(editor.fldLeadArtist->EditText(), QStringLiteral("Other"));
        EXPECT_EQ(editor.NextButton->text(), QStringLiteral("&Next >"));
        EXPECT_TRUE(editor.NextButton->isEnabled());
        editor.NextButton->click();
      } else {
        // Back to the first file and on again: every file is reached.
        EXPECT_TRUE(editor.BackButton->isEnabled());
        editor.BackButton->click();
        EXPECT_EQ(at(), QStringLiteral("Editing file 2 of 3"));
        editor.BackButton->click();
        EXPECT_EQ(at(), QStringLiteral("Editing file 1 of 3"));
        editor.NextButton->click();
        dialogs.answers = {platform::No};  // asked again at the next Finish: left this time
      }
      EXPECT_EQ(at(), QStringLiteral("Editing file 2 of 3"));
      EXPECT_EQ(editor.fldTitle->EditText(), QStringLiteral("New 2"));
      editor.NextButton->click();
      EXPECT_EQ(at(), QStringLiteral("Editing file 3 of 3"));
      EXPECT_EQ(editor.NextButton->text(), QStringLiteral("&Finish"));
      editor.fldTitle->SetEditText(QStringLiteral("Newer 3"));
      editor.NextButton->click();
      EXPECT_EQ(editor.result(), int(QDialog::Accepted)) << Shown().toStdString();
      return editor.result();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(MutagenText(files[0], "TIT2"), QLatin1String(c.firstTitle));
    EXPECT_EQ(MutagenText(files[0], "TPE1"), QStringLiteral("Other")) << "the other program's change was lost";
    EXPECT_EQ(MutagenText(files[1], "TIT2"), QStringLiteral("New 2"));
    EXPECT_EQ(MutagenText(files[2], "TIT2"), c.shownAfter ? QStringLiteral("Newer 3") : QStringLiteral("New 3"));
    EXPECT_EQ(RefusalsOf(files[0]), c.answer == platform::Cancel ? 2 : 1) << Shown().toStdString();
  }
}

// "All >>" from the first file, changed by the other program after the user typed its
// title: the batch saves files 2 and 3, asks once about file 1 (loaded again), and the
// editor shows file 1 with Next to the others.
TEST_F(RefusedSavesInEditors, TheAdvancedTagEditorsAllAsksOnceAndShowsTheFileLoadedAgain) {
  Stored()->SetAdvancedTaggerSaveID32(true);
  ASSERT_NO_FATAL_FAILURE(ThreeSongs());
  dialogs.answers = {platform::Yes};
  const bool ran = RunAdvancedTagEditor([&](TAdvancedTagEditorForm& editor) {
    editor.fldTitle->SetEditText(QStringLiteral("New 1"));
    OtherProgramChanges(files[0]);
    editor.AllButton->click();
    AskedOnceAboutTheFirstFile();
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 1 of 3"));
    EXPECT_EQ(editor.fldTitle->EditText(), QStringLiteral("New 1"));
    EXPECT_EQ(editor.NextButton->text(), QStringLiteral("&Next >"));
    editor.NextButton->click();
    EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 2 of 3"));
    editor.NextButton->click();
    EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 3 of 3"));
    editor.NextButton->click();  // Finish
    EXPECT_EQ(editor.result(), int(QDialog::Accepted)) << Shown().toStdString();
    return editor.result();
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(MutagenText(files[0], "TIT2"), QStringLiteral("New 1"));
  EXPECT_EQ(MutagenText(files[0], "TPE1"), QStringLiteral("Other"));
  EXPECT_EQ(MutagenText(files[1], "TIT2"), QStringLiteral("Old 2"));
}

// The dynamic tag editor: a title typed on each file's page, the first file changed by the
// other program before Finish. The refusal is one question; the answers that keep the
// user's changes bring the wizard back to that file's page, from where every page is
// reached and the next Finish saves what is left.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorAsksOnceAndEveryPageStaysReachable) {
  struct Case {
    const char* name;
    platform::MsgButton answer;
    const char* firstTitle;  // file 1's title in the end (its artist is the other program's)
    bool backToPages;        // the wizard shows file 1's page again after the question
  };
  const Case cases[] = {
      {"load again", platform::Yes, "New 1", true},
      {"leave it", platform::No, "Old 1", false},
      {"go back", platform::Cancel, "Old 1", true},
  };
  TaggingFolder(QStringLiteral("With Ogg"));  // there before the window opens, for its tree
  for (const bool ogg : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(ogg ? "an Ogg Vorbis file" : "an MPEG file");
    if (files.isEmpty() || files[0].endsWith(QLatin1String(".ogg")) != ogg) {
      ASSERT_NO_FATAL_FAILURE(ThreeSongs(ogg));
    }
    ASSERT_NO_FATAL_FAILURE(StartCase(c.answer));
    const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
      // The artist is on the page too, untouched by the user: the other program's artist
      // is what it must save.
      ChooseDTEFields(wizard, {QStringLiteral("Title"), QStringLiteral("Artist")});
      const auto title = [&] { return wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL")); };
      const auto artist = [&] { return wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTART")); };
      // The pages come in the list's order: which file a page shows is read off it.
      const auto at = [&] { return files.indexOf(wizard.FilenameEdit->text()); };
      for (int page = 0; page < 3; ++page) {
        const int k = at();
        ASSERT_GE(k, 0) << wizard.FilenameEdit->text().toStdString();
        ASSERT_NE(title(), nullptr);
        TypeNewTitle(*title(), *wizard.NextButton, page, k);
      }
      AskedOnceAboutTheFirstFile();
      if (!c.backToPages) {
        EXPECT_TRUE(wizard.Finished);
        return;
      }
      EXPECT_FALSE(wizard.Finished) << "the wizard finished with file 1 unsaved";
      EXPECT_EQ(at(), 0) << "not the page of the file to be saved again";
      EXPECT_EQ(title()->EditText(), QStringLiteral("New 1"));
      ASSERT_NE(artist(), nullptr);
      // (A page shown again from its saved tag shows an Ogg file's unchanged comments empty;
      // the file read back below is what counts for it.)
      if (!ogg) {
        EXPECT_EQ(artist()->EditText(), c.answer == platform::Yes ? QStringLiteral("Other") : QStringLiteral("First"));
      }
      EXPECT_TRUE(wizard.NextButton->isEnabled());
      if (c.answer == platform::Cancel) dialogs.answers = {platform::No};  // asked again: left this time
      // Every page: back to the first, then on to Finish.
      while (wizard.Step > 2 && wizard.BackButton->isEnabled()) wizard.BackButton->click();
      QSet<int> seen;
      for (int page = 0; page < 3; ++page) {
        const int k = at();
        seen.insert(k);
        EXPECT_EQ(title()->EditText(), QStringLiteral("New %1").arg(k + 1));
        if (k == 2) title()->SetEditText(QStringLiteral("Newer 3"));
        EXPECT_EQ(wizard.NextButton->text(), page == 2 ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
        wizard.NextButton->click();
      }
      EXPECT_EQ(seen.size(), 3);
      EXPECT_TRUE(wizard.Finished) << Shown().toStdString();
    });
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Read(files[0], true), QLatin1String(c.firstTitle));
    EXPECT_EQ(Read(files[0], false), QStringLiteral("Other")) << "the other program's change was lost";
    EXPECT_EQ(Read(files[1], true), QStringLiteral("New 2"));
    EXPECT_EQ(Read(files[2], true), c.backToPages ? QStringLiteral("Newer 3") : QStringLiteral("New 3"));
    EXPECT_EQ(RefusalsOf(files[0]), c.answer == platform::Cancel ? 2 : 1) << Shown().toStdString();
  }
}

// A file of the selection that can no longer be read when its page is shown (another
// program took it away): the page says so while it is shown, by the file's name, and the
// pages of the files that can be read do not. What the page said holds when the file is
// back by Finish: the page's fields are not put in place of a tag the page never read.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorsPageOfAFileThatCannotBeReadSaysSo) {
  ASSERT_NO_FATAL_FAILURE(ThreeSongs());
  const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
    ChooseDTEFields(wizard, {QStringLiteral("Title")});
    auto* said = wizard.findChild<QLabel*>(QStringLiteral("UnreadableLabel"));
    ASSERT_NE(said, nullptr);
    ASSERT_EQ(wizard.FilenameEdit->text(), files[0]);
    EXPECT_FALSE(said->isVisible());
    ASSERT_TRUE(QFile::remove(files[1]));
    wizard.NextButton->click();
    ASSERT_EQ(wizard.FilenameEdit->text(), files[1]);
    EXPECT_TRUE(said->isVisible()) << "the page of the file that cannot be read says nothing";
    EXPECT_TRUE(said->text().contains(files[1]) && said->text().contains(QLatin1String("could not be read")))
        << said->text().toStdString();
    wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL"))->SetEditText(QStringLiteral("Typed"));
    wizard.NextButton->click();
    ASSERT_EQ(wizard.FilenameEdit->text(), files[2]);
    EXPECT_FALSE(said->isVisible());
    wizard.BackButton->click();
    EXPECT_TRUE(said->isVisible()) << "shown again with the page";
    wizard.BackButton->click();
    EXPECT_FALSE(said->isVisible());
    wizard.NextButton->click();
    EXPECT_TRUE(said->isVisible());
    wizard.NextButton->click();
    // The file is back before Finish: what the page said holds, nothing of the page is
    // put in place of the tag it never read.
    ASSERT_TRUE(QFile::copy(kMp3, files[1]));
    ASSERT_TRUE(peer::runMutagen(kOwnTag, {files[1], QStringLiteral("Old 2")}));
    wizard.NextButton->click();  // Finish
    EXPECT_TRUE(wizard.Finished);
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(MutagenText(files[1], "TIT2"), QStringLiteral("Old 2"));
  EXPECT_EQ(MutagenText(files[1], "TPE1"), QStringLiteral("First")) << "a tag never read was written over";
  EXPECT_TRUE(dialogs.shown.join(u'|').contains(files[1])) << "the finish does not say the file was not written";
}

}  // namespace
