// Another tagger changes a file after the program read its tag and before the user's save
// of it: python3-mutagen retags the artist or a picture, eyeD3 retags the artist keeping the
// file's times, another file is renamed over it. In the real main window every save of the
// tag read earlier -- the advanced tag editor's, the dynamic tag editor's (MPEG and Ogg
// files, through the same commit as the batch tools), the quick tag editor's that writes its
// own values alone -- is refused with the message that says so, whatever the file's layout,
// and the file stays byte for byte as the other tagger left it. Files made by lame,
// twolame, oggenc and mpcenc, tagged by mutagen, eyeD3 and id3v2.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QJsonObject>
#include <algorithm>
#include <optional>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "explorer/QuickTagEditorFrame.h"
#include "dte_wizard_steps.h"
#include "other_tagger_scripts.h"
#include "explorer_window_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/settled_files.h"
#include "platform/file_state.h"
#include <QScopeGuard>

namespace {

const QString kMpc = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv7.mpc");

// Python that mutagen runs on argv[1]: the tag a layout starts with, or another tagger's
// change.
const char* const kV23Cover = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(TPE1(encoding=3, text="First"))
t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xff\xd8\xff\xe0" + bytes(range(256)) * 40))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";
const char* const kV24Pictures = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(TPE1(encoding=3, text="First"))
for kind, desc in ((3, "front"), (4, "back"), (8, "artist")):
    t.add(APIC(encoding=3, mime="image/png", type=kind, desc=desc, data=b"\x89PNG\r\n\x1a\n" + bytes([kind]) * 3000))
t.save(sys.argv[1], v2_version=4)
print("{}")
)";
const char* const kV24LongComment = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, COMM, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(TPE1(encoding=3, text="First"))
t.add(COMM(encoding=3, lang="eng", desc="notes", text="n" * 6000))
t.add(APIC(encoding=3, mime="image/png", type=3, desc="front", data=b"\x89PNG\r\n\x1a\n" + bytes(4000)))
t.save(sys.argv[1], v2_version=4)
print("{}")
)";
const char* const kV23Plain = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(TPE1(encoding=3, text="First"))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";
const char* const kOggTitle = R"(
import sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
f["TITLE"], f["ARTIST"] = "Old", "First"
f.save()
print("{}")
)";
const char* const kOtherPicture = R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3(sys.argv[1])
t.delall("APIC")
t.add(APIC(encoding=3, mime="image/png", type=3, desc="front", data=b"\x89PNG\r\n\x1a\n" + bytes([9]) * 2500))
t.save()
print("{}")
)";
// A copy of the file tagged otherwise, renamed over it.
const char* const kRenamedOver = R"(
import os, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1
incoming = sys.argv[1] + ".incoming"
shutil.copyfile(sys.argv[1], incoming)
t = ID3(incoming)
t.add(TIT2(encoding=3, text="Incoming"))
t.add(TPE1(encoding=3, text="Other"))
t.save()
os.rename(incoming, sys.argv[1])
print("{}")
)";

// A program run to its end; the test fails when it is missing or fails.
void RunTool(const QString& Program, const QStringList& Args) {
  const PeerResult r = runProgram(Program, Args);
  ASSERT_TRUE(r.ran && r.exitCode == 0) << Program.toStdString() << ": " << r.err.toStdString() << r.out.toStdString();
}

void Mutagen(const char* Script, const QString& File) { ASSERT_TRUE(peer::runMutagen(Script, {File})); }

// A small PNG picture for eyeD3, made by python.
QString PictureFile(const QString& Folder) {
  const QString Path = Folder + QStringLiteral("/../cover.png");
  writeFile(Path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p'));
  return Path;
}

struct Layout {
  const char* name;  // the file's name in the list
  QString sample;    // the stream the file starts from
  std::function<void(const QString& File)> make;
  std::function<void(const QString& File)> other;  // the other tagger's change
  bool settled;  // the file's last change lies far back at the load (else just before it)
};

class SavesAfterOtherTaggers : public ExplorerWindow {
 protected:
  std::vector<Layout> Layouts() {
    const QString picture = PictureFile(folder);
    const auto mutagen = [](const char* Script) { return [Script](const QString& F) { Mutagen(Script, F); }; };
    const auto eyeD3 = [picture](const QString& F) {
      RunTool(QStringLiteral("/usr/bin/eyeD3"), {"--to-v2.4", "-t", "Old", "-a", "First", "--add-image",
                                    picture + QStringLiteral(":FRONT_COVER"), "--add-image",
                                    picture + QStringLiteral(":BACK_COVER:back"), "--add-comment", "eyeD3's", F});
    };
    const auto eyeD3Artist = [](const QString& F) {
      RunTool(QStringLiteral("/usr/bin/eyeD3"), {"--preserve-file-times", "-a", "Other", F});
    };
    const auto id3v1 = [](const QString& F) { RunTool(QStringLiteral("/usr/bin/id3v2"), {"-1", "-t", "Old", "-a", "First", F}); };
    const auto id3v1Artist = [](const QString& F) { RunTool(QStringLiteral("/usr/bin/id3v2"), {"-1", "-a", "Other", F}); };
    return {
        {"v23 cover.mp3", kMp3, mutagen(kV23Cover), mutagen(kOtherArtist), true},
        {"v23 cover picture changed.mp3", kMp3, mutagen(kV23Cover), mutagen(kOtherPicture), true},
        {"v24 pictures.mp3", kMp3, mutagen(kV24Pictures), mutagen(kOtherPicture), true},
        {"v24 pictures artist changed.mp3", kMp3, mutagen(kV24Pictures), mutagen(kOtherArtist), true},
        {"eyeD3 v24.mp3", kMp3, eyeD3, eyeD3Artist, true},
        {"v24 long comment.mp3", kMp3, mutagen(kV24LongComment), mutagen(kOtherPicture), true},
        {"renamed over.mp3", kMp3, mutagen(kV23Plain), mutagen(kRenamedOver), true},
        {"id3v1 only.mp2", kMp2, id3v1, id3v1Artist, true},
        {"musepack.mpc", kMpc, mutagen(kV23Plain), mutagen(kOtherArtist), true},
        {"changed just before.mp3", kMp3, mutagen(kV24Pictures), mutagen(kOtherArtist), false},
        {"changed just before eyeD3.mp3", kMp3, eyeD3, eyeD3Artist, false},
    };
  }

  // Every layout's file in the folder, as its tool made it.
  void MakeFiles(const std::vector<Layout>& Layouts) {
    for (const Layout& L : Layouts) {
      const QString File = Copy(L.sample, QString::fromLatin1(L.name));
      ASSERT_NO_FATAL_FAILURE(L.make(File));
    }
  }

  // The layout's file made anew when the load must follow its last change at once (the
  // time the file must lie still to count as settled is made far longer than the test
  // takes), or else settled.
  void ReadyForTheLoad(const Layout& L, const QString& File, std::optional<SettleTime>& Settle) {
    Settle.reset();
    if (L.settled) {
      Settle.emplace(50);
      ASSERT_TRUE(waitUntilSettled(File));
    } else {
      Settle.emplace(10 * 60 * 1000);
      ASSERT_NO_FATAL_FAILURE(L.make(File));
    }
  }

  // The refusal the user reads for File.
  ::testing::AssertionResult Refused(const QString& File) const {
    for (const QString& Text : dialogs.shown)
      if (Text.contains(File) && Text.contains(QLatin1String("was changed after its tag was read")))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no refusal for " << File.toStdString() << " among: "
                                         << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
  }
};

// The advanced tag editor on one file: the file is loaded into the pages, the other tagger
// changes it, the user types a title and saves. The save is refused, for every layout.
TEST_F(SavesAfterOtherTaggers, TheAdvancedTagEditorsSaveIsRefusedForEveryLayout) {
  Stored()->SetAdvancedTaggerSaveID32(true);
  Stored()->SetAdvancedTaggerSaveID31(true);
  const std::vector<Layout> layouts = Layouts();
  ASSERT_NO_FATAL_FAILURE(MakeFiles(layouts));
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == int(layouts.size()); },
                              kEventCeilingMs));
  std::optional<SettleTime> settle;
  for (const Layout& L : layouts) {
    SCOPED_TRACE(L.name);
    const QString file = folder + u'/' + QString::fromLatin1(L.name);
    ASSERT_NO_FATAL_FAILURE(ReadyForTheLoad(L, file, settle));
    dialogs.shown.clear();
    QByteArray left;
    ASSERT_NO_FATAL_FAILURE(Select(QString::fromLatin1(L.name)));
    SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
      // The ID3 v1.1 page's title for a file with no other tag.
      TKZRCombo* title = Editor.fldTitle->EditText().isEmpty() ? Editor.fldID31Title : Editor.fldTitle;
      ASSERT_EQ(title->EditText(), QStringLiteral("Old")) << "the file was not loaded";
      ASSERT_NO_FATAL_FAILURE(L.other(file));
      left = readFileBytes(file);
      title->SetEditText(QStringLiteral("New"));
    });
    EXPECT_TRUE(Refused(file));
    EXPECT_TRUE(readFileBytes(file) == left) << "the save wrote over the other tagger's change";
  }
}

// The dynamic tag editor over an Ogg file and an MPEG file: each page is loaded, the other
// tagger changes its file while the page is shown, the user types a title; Finish puts the
// pages into the files through the commit every batch tool takes. Both are refused, each
// with the one question that names it (answered: leave it as the other tagger left it),
// and keep the other tagger's change.
TEST_F(SavesAfterOtherTaggers, TheDynamicTagEditorsFinishRefusesFilesChangedSinceTheirPages) {
  const QString ogg = Copy(kOgg, QStringLiteral("a song.ogg"));
  const QString mp3 = Copy(kMp3, QStringLiteral("b song.mp3"));
  ASSERT_NO_FATAL_FAILURE(Mutagen(kOggTitle, ogg));
  ASSERT_NO_FATAL_FAILURE(Mutagen(kV24Pictures, mp3));
  const SettleTime settle(50);
  ASSERT_TRUE(waitUntilSettled(ogg) && waitUntilSettled(mp3));
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 2; }, kEventCeilingMs));
  QMap<QString, QByteArray> left;
  Named<QAction>(*form, "actSelectAll")->trigger();
  ASSERT_EQ(list->GetSelectedCount(), 2);
  dialogs.answers = {platform::No, platform::No};
  const bool ran = RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& wizard) {
    ChooseDTEFields(wizard, {QStringLiteral("Title")});
    for (int page = 0; page < 2; ++page) {
      const QString file = wizard.FilenameEdit->text();
      EXPECT_TRUE(file == ogg || file == mp3) << file.toStdString();
      auto* title = wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL"));
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->EditText(), QStringLiteral("Old"));
      ASSERT_NO_FATAL_FAILURE(Mutagen(kOtherArtist, file));
      left[file] = readFileBytes(file);
      title->SetEditText(QStringLiteral("New"));
      EXPECT_TRUE(title->State());
      wizard.NextButton->click();  // Next, and Finish on the last page
    }
    EXPECT_TRUE(wizard.Finished);
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join(" | ").toStdString();
  for (const QString& file : {ogg, mp3}) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_TRUE(readFileBytes(file) == left[file]) << "the finish wrote over the other tagger's change";
    EXPECT_TRUE(Refused(file));
  }
}

// On a file system whose times move in coarse steps (two seconds on a FAT-formatted player;
// here one step for the whole test) another tagger's change soon after the load falls in
// the load's tick: mutagen retags the artist within the tag's room, so the file keeps its
// size, and its times stay as the load saw them. Only the bytes the load took in tell the
// change: the advanced tag editor's save of the tag it read is refused all the same, and the
// file stays as the other tagger left it.
TEST_F(SavesAfterOtherTaggers, AChangeWithinTheTickOfTheLoadIsToldByTheFilesBytes) {
  Stored()->SetAdvancedTaggerSaveID32(true);
  const QString file = Copy(kMp3, QStringLiteral("same tick.mp3"));
  ASSERT_NO_FATAL_FAILURE(Mutagen(kV24Pictures, file));
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
  // Changed just before the load, as long as the test lasts.
  const SettleTime settle(10 * 60 * 1000);
  const platform::FileState made = platform::FileState::at(file);
  platform::FileState::freezeTimes(made.device, made.inode, made.modifiedNs);
  const auto thaw = qScopeGuard([] { platform::FileState::unfreezeTimes(); });
  const platform::FileState loaded = platform::FileState::at(file);
  dialogs.shown.clear();
  QByteArray left;
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("same tick.mp3")));
  SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
    ASSERT_EQ(Editor.fldTitle->EditText(), QStringLiteral("Old")) << "the file was not loaded";
    ASSERT_NO_FATAL_FAILURE(Mutagen(kOtherArtist, file));
    // What the test stands on: the file's state is as the load saw it.
    ASSERT_TRUE(platform::FileState::at(file) == loaded) << "the other tagger changed the file's size";
    left = readFileBytes(file);
    Editor.fldTitle->SetEditText(QStringLiteral("New"));
  });
  EXPECT_TRUE(Refused(file));
  EXPECT_TRUE(readFileBytes(file) == left) << "the save wrote over the other tagger's change";
  EXPECT_EQ(MutagenText(file, "TPE1"), QStringLiteral("Other"));
}

// The quick tag editor writing its own values alone ("Merge With Existing Tags" off): the
// tag it writes is made of what it read at the load, so a file changed since is refused.
// (Merging, it reads the file afresh and writes only the fields the user changed: the other
// tagger's change stays, with the new title beside it.)
TEST_F(SavesAfterOtherTaggers, TheQuickTagEditorsOwnValuesGoOnlyIntoTheFileTheyWereReadFrom) {
  const QString song = Copy(kMp3, QStringLiteral("song.mp3"));
  ASSERT_NO_FATAL_FAILURE(Mutagen(kV24Pictures, song));
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
  Named<QAction>(*form->View(ViewIndex::FolderExplorer)->Frame(), "actQuickTagEditor")->trigger();
  QCoreApplication::processEvents();
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  editor->actUseCapitalizer->setChecked(false);
  auto* title = Named<TKZRComboBoxEx>(*editor, "TitleComboBox");
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merging" : "its own values alone");
    ASSERT_NO_FATAL_FAILURE(Mutagen(kV24Pictures, song));
    editor->actMergeWithOld->setChecked(merge);
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("song.mp3")));
    editor->actRevert->trigger();  // the file shown as it is now
    ASSERT_EQ(title->currentText(), QStringLiteral("Old"));
    ASSERT_NO_FATAL_FAILURE(Mutagen(kOtherArtist, song));
    const QByteArray left = readFileBytes(song);
    title->ChangeText(QStringLiteral("New"));
    editor->actButtonApply->trigger();
    if (!merge) {
      EXPECT_TRUE(Refused(song));
      EXPECT_TRUE(readFileBytes(song) == left) << "the save wrote over the other tagger's change";
      EXPECT_FALSE(editor->Applied()) << "the typed title stays to be applied once the file is shown again";
    } else {
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
      EXPECT_EQ(MutagenText(song, "TIT2"), QStringLiteral("New"));
      EXPECT_EQ(MutagenText(song, "TPE1"), QStringLiteral("Other"));
    }
  }
}

}  // namespace
