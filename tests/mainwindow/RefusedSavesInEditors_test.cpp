// Another program (python3-mutagen) changes a file of a selection while the user edits
// it. The save that refuses it asks one question, naming the file: Yes loads the file
// again with the user's changed fields put on what the other program saved, No leaves the
// file as the other program left it, Cancel goes back to the editor. Whatever is chosen is
// done (or the user is told what was not), and every file of the selection can still be
// reached and saved. A file another program moves away is named when the editor closes.
// In the advanced tag editor and in the dynamic tag editor, through the real main window,
// on files made by lame and oggenc.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <functional>

#include "controls/KZRCombo.h"
#include "controls/KZRTrack.h"
#include "dte_wizard_steps.h"
#include "other_tagger_scripts.h"
#include "explorer_window_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "support/file_bytes.h"
#include "support/lease_holder.h"
#include "support/qstring_print.h"
#include "support/settled_files.h"

namespace {

// The tag every file starts with (argv[2] its title, argv[3] when given its track: "2",
// or "3/12" with a total); an Ogg file gets them as Vorbis comments. No ID3v1 tag.
const char* const kOwnTag = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TRCK
from mutagen.oggvorbis import OggVorbis
track = sys.argv[3] if len(sys.argv) > 3 else ""
if sys.argv[1].endswith(".ogg"):
    f = OggVorbis(sys.argv[1])
    f.delete()
    f["TITLE"], f["ARTIST"] = sys.argv[2], "First"
    if track:
        f["TRACKNUMBER"] = track.split("/")[0]
        if "/" in track:
            f["TRACKTOTAL"] = track.split("/")[1]
    f.save()
else:
    t = ID3()
    t.add(TIT2(encoding=3, text=sys.argv[2]))
    t.add(TPE1(encoding=3, text="First"))
    if track:
        t.add(TRCK(encoding=3, text=track))
    t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)";

class RefusedSavesInEditors : public ExplorerWindow {
 protected:
  // Three songs tagged by mutagen, settled, in the window's list, all selected; the first
  // an Ogg Vorbis file when FirstOgg.
  void ThreeSongs(bool FirstOgg = false) {
    QStringList names;
    for (int i = 1; i <= 3; ++i) names << QStringLiteral("song %1.%2").arg(i).arg(FirstOgg && i == 1 ? "ogg" : "mp3");
    ASSERT_NO_FATAL_FAILURE(Songs(FirstOgg ? QStringLiteral("With Ogg") : QString(), names));
  }

  // The songs Names (an Ogg Vorbis file for ".ogg"), alone in the folder Folder (the
  // window's first folder when empty), the k-th titled "Old k" and given the k-th of Tracks;
  // settled, in the window's list, all selected.
  void Songs(const QString& Folder, const QStringList& Names, const QStringList& Tracks = {}) {
    if (!Folder.isEmpty()) folder = TaggingFolder(Folder);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + u'/' + name);
    files.clear();
    for (int i = 0; i < Names.size(); ++i) {
      const QString file = Copy(Names[i].endsWith(QLatin1String(".ogg")) ? kOgg : kMp3, Names[i]);
      ASSERT_TRUE(peer::runMutagen(kOwnTag, {file, QStringLiteral("Old %1").arg(i + 1), Tracks.value(i)}));
      files << file;
    }
    for (const QString& file : files) ASSERT_TRUE(waitUntilSettled(file));
    if (!form) {
      ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
    } else {
      auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
      ASSERT_TRUE(view && view->TreeFrame()->BrowseTo(folder));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == files.size(); }, kEventCeilingMs));
    ASSERT_NO_FATAL_FAILURE(SelectAll());
  }

  void SelectAll() {
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(list->GetSelectedCount(), files.size());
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

  // Answers the questions about files another program changed by the file they name, each
  // file's answers in turn; every other question (the exit question) is answered Yes.
  void AnswerPerFile(QHash<QString, QList<platform::MsgButton>> Answers) {
    dialogs.onShown = [this, Answers](const QString& Text) mutable {
      platform::MsgButton Answer = platform::Yes;
      if (Text.contains(QLatin1String("was changed after its tag was read")))
        for (auto It = Answers.begin(); It != Answers.end(); ++It)
          if (Text.contains(It.key()) && !It.value().isEmpty()) Answer = It.value().takeFirst();
      dialogs.answers = {Answer};
    };
  }

  // The dynamic tag editor's pages from the first to Finish: on each the title typed over
  // with "New k" (k the number of the file it shows); before Finish the other program
  // changes the files Changed, and what it left is kept in changedBytes.
  void TypeTitlesToFinish(TDTE_WizardMainForm& Wizard, const QStringList& Changed) {
    for (int page = 0; page < Wizard.FileCount(); ++page) {
      const int k = files.indexOf(Wizard.FilenameEdit->text());
      ASSERT_GE(k, 0) << Wizard.FilenameEdit->text().toStdString();
      auto* title = Wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL"));
      ASSERT_NE(title, nullptr);
      title->SetEditText(QStringLiteral("New %1").arg(k + 1));
      if (page == Wizard.FileCount() - 1)
        for (const QString& File : Changed) {
          OtherProgramChanges(File);
          changedBytes[File] = readFileBytes(File);
        }
      Wizard.NextButton->click();
    }
  }

  // The tags each file had at the start again (Tracks: their tracks), settled and selected.
  void Retag(const QStringList& Tracks = {}) {
    for (int i = 0; i < files.size(); ++i)
      ASSERT_TRUE(peer::runMutagen(kOwnTag, {files[i], QStringLiteral("Old %1").arg(i + 1), Tracks.value(i)}));
    for (const QString& file : files) ASSERT_TRUE(waitUntilSettled(file));
    ASSERT_NO_FATAL_FAILURE(SelectAll());
    dialogs.shown.clear();
  }

  // The ID3v1 tag mutagen reads at the end of File ({} without one).
  static QJsonObject ID3v1Of(const QString& File) {
    const auto doc = peer::runMutagen(peer::id3v1DumpScript, {File});
    return doc ? doc->object() : QJsonObject{{"unread", true}};
  }

  const SettleTime settle{50};
  QStringList files;
  QHash<QString, QByteArray> changedBytes;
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
// other program before Finish. The refusal is one question; Yes writes the user's title on
// what the other program saved there and then, and Cancel brings the wizard back to that
// file's page, from where every page is reached and the next Finish saves what is left.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorAsksOnceAndEveryPageStaysReachable) {
  struct Case {
    const char* name;
    platform::MsgButton answer;
    const char* firstTitle;  // file 1's title in the end (its artist is the other program's)
    bool backToPages;        // the wizard shows file 1's page again after the question
  };
  const Case cases[] = {
      {"load again", platform::Yes, "New 1", false},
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
        EXPECT_EQ(artist()->EditText(), QStringLiteral("First"));
      }
      EXPECT_TRUE(wizard.NextButton->isEnabled());
      dialogs.answers = {platform::No};  // asked again: left this time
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

// A file answered No at the finish stays as the other program left it while the user does
// not change its page: walking the pages again to the next Finish (into its page by Back
// from an Ogg page whose track has a total, and by Next) writes nothing into it, neither a
// counted total nor an ID3v1 tag it never had. Once the user changes its page, it is saved
// as any page is.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorLeavesAFileAnsweredNoUntilItsPageIsChanged) {
  struct Case {
    const char* name;
    const char* typed;  // what the user types as its title on the way, or nothing
  };
  const Case cases[] = {{"its page passed", nullptr}, {"its page changed", "Typed 2"}};
  const QStringList tracks{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3/12")};
  ASSERT_NO_FATAL_FAILURE(Songs(QStringLiteral("Numbered"),
                                {QStringLiteral("song 1.mp3"), QStringLiteral("song 2.mp3"), QStringLiteral("song 3.ogg")},
                                tracks));
  const QString& kept = files[0];  // Cancel at the finish: the wizard comes back to its page
  const QString& left = files[1];  // No at the finish
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Retag(tracks));
    AnswerPerFile({{kept, {platform::Cancel, platform::No}}, {left, {platform::No}}});
    const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
      ChooseDTEFields(wizard, {QStringLiteral("Title"), QStringLiteral("Track")});
      const auto title = [&] { return wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL")); };
      const auto at = [&] { return files.indexOf(wizard.FilenameEdit->text()); };
      ASSERT_NO_FATAL_FAILURE(TypeTitlesToFinish(wizard, {kept, left}));
      EXPECT_EQ(RefusalsOf(kept), 1) << Shown().toStdString();
      EXPECT_EQ(RefusalsOf(left), 1) << Shown().toStdString();
      ASSERT_FALSE(wizard.Finished);
      EXPECT_EQ(at(), 0) << "not the page of the file kept to be saved";
      // Every page: on to the last, back to the first, and on to Finish.
      while (wizard.Step < wizard.FileCount() + 1) wizard.NextButton->click();
      while (wizard.Step > 2) {
        if (c.typed && at() == 1) title()->SetEditText(QLatin1String(c.typed));
        wizard.BackButton->click();
      }
      while (!wizard.Finished && wizard.Step < wizard.FileCount() + 2) wizard.NextButton->click();
      EXPECT_TRUE(wizard.Finished) << Shown().toStdString();
    });
    dialogs.onShown = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(RefusalsOf(kept), 2) << Shown().toStdString();
    // The file left is passed over at the next Finish, not reported as not written.
    EXPECT_FALSE(Shown().contains(QLatin1String("the saved tag was not found"))) << Shown().toStdString();
    EXPECT_EQ(MutagenText(left, "TPE1"), QStringLiteral("Other")) << "the other program's change was lost";
    if (!c.typed) {
      EXPECT_TRUE(readFileBytes(left) == changedBytes.value(left)) << "a file answered No was written";
      EXPECT_EQ(MutagenText(left, "TRCK"), QStringLiteral("2"));
      EXPECT_EQ(MutagenText(left, "TIT2"), QStringLiteral("Old 2"));
      EXPECT_TRUE(ID3v1Of(left).isEmpty()) << "an ID3v1 tag the file never had";
    } else {
      EXPECT_EQ(MutagenText(left, "TIT2"), QLatin1String(c.typed));
    }
    EXPECT_EQ(MutagenText(kept, "TIT2"), QStringLiteral("Old 1"));
    EXPECT_EQ(MutagenText(kept, "TPE1"), QStringLiteral("Other"));
    EXPECT_EQ(Read(files[2], true), QStringLiteral("New 3"));
  }
}

// Yes at the finish is done there and then: the user's title is written on what the other
// program saved, before any further Finish. A Cancel of the wizard afterwards does not undo
// it, and its question names the files saved and the file whose changes it drops; a further
// Finish saves what was kept to be saved.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorWritesAFileAnsweredYesAtOnce) {
  struct Case {
    const char* name;
    bool thenFinish;  // else the wizard's Cancel, on the page it comes back to
  };
  const Case cases[] = {{"then Cancel", false}, {"then Finish", true}};
  ASSERT_NO_FATAL_FAILURE(ThreeSongs());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Retag());
    AnswerPerFile({{files[0], {platform::Yes}}, {files[1], {platform::Cancel, platform::Yes}}});
    QString exitQuestion;
    const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
      ChooseDTEFields(wizard, {QStringLiteral("Title"), QStringLiteral("Artist")});
      const auto at = [&] { return files.indexOf(wizard.FilenameEdit->text()); };
      ASSERT_NO_FATAL_FAILURE(TypeTitlesToFinish(wizard, {files[0], files[1]}));
      EXPECT_EQ(RefusalsOf(files[0]), 1) << Shown().toStdString();
      EXPECT_EQ(RefusalsOf(files[1]), 1) << Shown().toStdString();
      ASSERT_FALSE(wizard.Finished);
      EXPECT_EQ(at(), 1) << "not the page of the file kept to be saved";
      // Written while the wizard is still open.
      EXPECT_EQ(Read(files[0], true), QStringLiteral("New 1")) << "Yes was not done";
      EXPECT_EQ(Read(files[0], false), QStringLiteral("Other"));
      if (!c.thenFinish) {
        const qsizetype before = dialogs.shown.size();
        wizard.CancelButton->click();
        ASSERT_EQ(dialogs.shown.size(), before + 1) << Shown().toStdString();
        exitQuestion = dialogs.shown.last();
        return;
      }
      for (int page = 0; page < 3 && !wizard.Finished; ++page) wizard.NextButton->click();
      EXPECT_TRUE(wizard.Finished) << Shown().toStdString();
    });
    dialogs.onShown = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(Read(files[0], true), QStringLiteral("New 1"));
    EXPECT_EQ(Read(files[0], false), QStringLiteral("Other"));
    EXPECT_EQ(Read(files[1], false), QStringLiteral("Other")) << "the other program's change was lost";
    EXPECT_EQ(Read(files[2], true), QStringLiteral("New 3"));
    if (c.thenFinish) {
      EXPECT_EQ(Read(files[1], true), QStringLiteral("New 2"));
      EXPECT_EQ(RefusalsOf(files[1]), 2) << Shown().toStdString();
      continue;
    }
    EXPECT_EQ(Read(files[1], true), QStringLiteral("Old 2"));
    // The exit question says what stays saved and what is dropped.
    const qsizetype dropped = exitQuestion.indexOf(QLatin1String("will not be saved"));
    ASSERT_GE(dropped, 0) << exitQuestion.toStdString();
    const qsizetype first = exitQuestion.indexOf(files[0]), second = exitQuestion.indexOf(files[1]);
    EXPECT_TRUE(first >= 0 && first < dropped) << exitQuestion.toStdString();
    EXPECT_GT(second, dropped) << exitQuestion.toStdString();
  }
}

// The track as mutagen reads it in File: ID3v2's TRCK, or an Ogg file's TRACKNUMBER with its
// TRACKTOTAL after a slash; "(none)" when the file has no track.
QString TrackOf(const QString& File) {
  const auto doc = peer::runMutagen(R"py(
import sys, json
from mutagen.id3 import ID3
from mutagen.oggvorbis import OggVorbis
p = sys.argv[1]
if p.endswith(".ogg"):
    f = OggVorbis(p)
    track = "/".join(f.get("TRACKNUMBER", [])) or "(none)"
    if "TRACKTOTAL" in f:
        track += "/" + "/".join(f["TRACKTOTAL"])
else:
    t = ID3(p)
    track = str(t["TRCK"]) if "TRCK" in t else "(none)"
print(json.dumps({"track": track}))
)py",
                                    {File});
  return doc ? doc->object().value("track").toString() : QStringLiteral("(unread)");
}

// Three numbered files (tracks 1, 2 and 3/12) on three pages with "Auto Increase/Decrease
// Tracks" on, as installed: the pages show 1, 2 and 3/12. A title typed on each, the other
// program changes every file before Finish, and the questions are answered No, Yes and
// Cancel. The file answered Yes gets the user's title, with the number its page showed and
// no total, on what the other program saved, and is written before the next question; the
// wizard comes back to the third page as it showed it. Whether the file answered Yes is an
// MPEG or an Ogg file.
TEST_F(RefusedSavesInEditors, TheDynamicTagEditorsFileAnsweredYesKeepsTheNumbersItsPageShowed) {
  const struct {
    const char* name;
    const char* folder;
    QStringList names;  // in the list's order: MPEG files by name, then Ogg files by name
  } cases[] = {
      {"an MPEG file answered Yes", "Yes MPEG", {"song 1.mp3", "song 2.mp3", "song 3.ogg"}},
      {"an Ogg file answered Yes", "Yes Ogg", {"song 1.mp3", "song 2.ogg", "song 3.ogg"}},
  };
  for (const auto& c : cases) TaggingFolder(QLatin1String(c.folder));  // there before the window's tree
  const QStringList tracks{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3/12")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Songs(QLatin1String(c.folder), c.names, tracks));
    dialogs.shown.clear();
    AnswerPerFile(
        {{files[0], {platform::No}}, {files[1], {platform::Yes}}, {files[2], {platform::Cancel, platform::No}}});
    // What the file answered Yes holds when the next question is asked.
    QString titleThen, trackThen;
    const auto answer = dialogs.onShown;
    dialogs.onShown = [&, answer](const QString& Text) {
      if (Text.contains(files[2]) && titleThen.isEmpty()) {
        titleThen = Read(files[1], true);
        trackThen = TrackOf(files[1]);
      }
      answer(Text);
    };
    QStringList shownTracks;
    const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
      ChooseDTEFields(wizard, {QStringLiteral("Title"), QStringLiteral("Track")});
      auto* track = wizard.findChild<TKZRTrack*>(QStringLiteral("ctrl_track_zzTRCK"));
      ASSERT_NE(track, nullptr);
      ASSERT_TRUE(wizard.actAutoIncTrack->isChecked()) << "not as installed";
      const auto shown = [&] {
        const QString number = QString::number(track->CurrentTrack());
        return track->SaveField() && track->TotalTrack() ? number + u'/' + QString::number(track->TotalTrack())
                                                         : number;
      };
      auto* title = wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL"));
      ASSERT_NE(title, nullptr);
      for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(wizard.FilenameEdit->text(), files[page]) << "the pages follow the list";
        shownTracks << shown();
        title->SetEditText(QStringLiteral("New %1").arg(page + 1));
        if (page == 2)
          for (const QString& file : files) {
            ASSERT_NO_FATAL_FAILURE(OtherProgramChanges(file));
            changedBytes[file] = readFileBytes(file);
          }
        wizard.NextButton->click();  // Next, and Finish on the last page
      }
      // Back to the page of the file answered Cancel, as it showed it.
      ASSERT_FALSE(wizard.Finished);
      EXPECT_EQ(wizard.FilenameEdit->text(), files[2]);
      EXPECT_EQ(shown(), QStringLiteral("3/12"));
      wizard.NextButton->click();  // Finish again: asked again, and left this time
      EXPECT_TRUE(wizard.Finished) << Shown().toStdString();
    });
    dialogs.onShown = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(shownTracks, (QStringList{"1", "2", "3/12"}));
    EXPECT_EQ(titleThen, QStringLiteral("New 2")) << "Yes was not done when it was answered";
    EXPECT_EQ(trackThen, QStringLiteral("2"));
    EXPECT_EQ(Read(files[1], true), QStringLiteral("New 2"));
    EXPECT_EQ(Read(files[1], false), QStringLiteral("Other")) << "the other program's change was lost";
    EXPECT_EQ(TrackOf(files[1]), QStringLiteral("2"));
    for (const int left : {0, 2})
      EXPECT_TRUE(readFileBytes(files[left]) == changedBytes.value(files[left])) << files[left].toStdString();
    EXPECT_EQ(RefusalsOf(files[2]), 2) << Shown().toStdString();
  }
}

// The advanced tag editor on two files, the second moved away by another program while the
// first is shown: Next saves the first and closes with a word naming the file nothing was
// saved into (and, when the user had changed it, that those changes are lost) and the file
// that was saved. The moved file is as it was.
TEST_F(RefusedSavesInEditors, TheAdvancedTagEditorSaysWhatItCouldNotSaveIntoAFileMovedAway) {
  struct Case {
    const char* name;
    const char* folder;
    bool changedSecond;  // its page changed and saved before it was moved
  };
  const Case cases[] = {{"never shown", "Moved 1", false}, {"changed, then moved", "Moved 2", true}};
  for (const Case& c : cases) TaggingFolder(QLatin1String(c.folder));  // there before the window's tree
  const QString elsewhere = TaggingFolder(QStringLiteral("Elsewhere"));
  Stored()->SetAdvancedTaggerSaveID32(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Songs(QLatin1String(c.folder), {QStringLiteral("song 1.mp3"), QStringLiteral("song 2.mp3")}));
    dialogs.shown.clear();
    dialogs.answers = {};
    QString first, second, moved;
    QByteArray movedBytes;
    const bool ran = RunAdvancedTagEditor([&](TAdvancedTagEditorForm& editor) {
      first = editor.FileList.GetFileName(0);
      second = editor.FileList.GetFileName(1);
      EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 1 of 2"));
      editor.fldTitle->SetEditText(QStringLiteral("New 1"));
      if (c.changedSecond) {
        editor.NextButton->click();
        EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 2 of 2"));
        editor.fldTitle->SetEditText(QStringLiteral("New 2"));
        editor.BackButton->click();
        EXPECT_EQ(editor.lblProgressMessage->text(), QStringLiteral("Editing file 1 of 2"));
      }
      EXPECT_EQ(editor.NextButton->text(), QStringLiteral("&Next >"));
      moved = elsewhere + u'/' + QFileInfo(second).fileName();
      QFile::remove(moved);
      movedBytes = readFileBytes(second);
      EXPECT_TRUE(QFile::rename(second, moved));
      editor.NextButton->click();
      EXPECT_EQ(editor.result(), int(QDialog::Accepted));
      return editor.result();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(MutagenText(first, "TIT2"), QStringLiteral("New 1"));
    EXPECT_TRUE(readFileBytes(moved) == movedBytes) << "the moved file was written";
    QString said;
    for (const QString& text : dialogs.shown)
      if (text.contains(second)) said = text;
    ASSERT_FALSE(said.isEmpty()) << "the editor closed without a word about " << second.toStdString() << ": "
                                 << Shown().toStdString();
    const qsizetype saved = said.indexOf(QLatin1String("were saved"));
    ASSERT_GE(saved, 0) << said.toStdString();
    EXPECT_LT(said.indexOf(second), saved) << said.toStdString();
    EXPECT_GT(said.indexOf(first), saved) << said.toStdString();
    EXPECT_EQ(said.contains(QLatin1String("your changes to it are lost")), c.changedSecond) << said.toStdString();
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

// The advanced tag editor's Finish on a song another program holds with a write lease and
// is slow to give back: Retry while it still holds it asks again, and once it has let go
// the song is saved.
TEST_F(RefusedSavesInEditors, TheAdvancedTagEditorsRetryWhileTheSongIsStillHeldAsksAgain) {
  Stored()->SetAdvancedTaggerSaveID32(true);
  ASSERT_NO_FATAL_FAILURE(ThreeSongs());
  ASSERT_NO_FATAL_FAILURE(StartCase(platform::Retry));
  LeaseHolder holder;
  QStringList asked;
  dialogs.onShown = [&](const QString& Text) {
    asked << Text;
    dialogs.answers = {platform::Retry};
    if (asked.size() == 3) {
      EXPECT_TRUE(holder.letGo());
    }
  };
  const bool ran = RunAdvancedTagEditor([&](TAdvancedTagEditorForm& editor) {
    for (int i = 1; i <= 3; ++i) {
      editor.fldTitle->SetEditText(QStringLiteral("New %1").arg(i));
      if (i == 3) {
        EXPECT_TRUE(holder.hold(files[0], LeaseHolder::Kind::Write)) << "/usr/bin/python3 is needed";
      }
      editor.NextButton->click();
    }
    return editor.result();
  });
  dialogs.onShown = nullptr;
  ASSERT_TRUE(ran);
  ASSERT_EQ(asked.size(), 3) << asked.join(QStringLiteral("\n----\n")).toStdString();
  for (const QString& Text : asked)
    EXPECT_TRUE(Text.contains(QLatin1String("Another program holds the file"))) << Text.toStdString();
  EXPECT_EQ(MutagenText(files[0], "TIT2"), QStringLiteral("New 1"));
  EXPECT_EQ(MutagenText(files[2], "TIT2"), QStringLiteral("New 3"));
}

}  // namespace
