// Tags of millions of tiny frames in the real main window: the folder explorer lists a folder
// holding such files beside an ordinary one, shows their titles and tells once per file that
// their tags hold more frames than the list reads; the advanced tag editor opens them, shows the
// frames before the bound and not the album that lies past it, and a save of the composer
// keeps every frame past the bound: byte for byte in the version read, and as mutagen reads
// them in the other.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPushButton>
#include <functional>

#include "controls/KZRCombo.h"
#include "dte_wizard_steps.h"
#include "explorer_window_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"
#include "tags/id32_class.h"
#include "templates/MixTaggerToolBaseFormUnit.h"

namespace {

// Tags the file argv[1] anew (its audio kept) with an ID3v2.4 tag: the title "Tiny title",
// then argv[2] - 1 user texts of one letter, then the frames past them: the album "Past
// album" and argv[3] user texts named "past <n>".
const char* const makeScript = R"(
import sys
def ss(n): return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def frame(fid, body): return fid + ss(len(body)) + b"\0\0" + body
path, count, past = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, "rb").read()
if data[:3] == b"ID3":
    data = data[10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]):]
frames = frame(b"TIT2", b"\0Tiny title") + frame(b"TXXX", b"\0\0x") * (count - 1) + frame(b"TALB", b"\0Past album")
frames += b"".join(frame(b"TXXX", b"\0past %d\0value" % i) for i in range(past))
open(path, "wb").write(b"ID3\x04\0\0" + ss(len(frames)) + frames + data)
print("{}")
)";

// Compares the tag of the saved file argv[2] with that of the original argv[1], walking both
// apart from mutagen's reader (which would take minutes over millions of frames): whether the
// saved tag's frames end with the original's frames from the argv[3]-th on, byte for byte.
// Then what mutagen reads of the saved file, unless argv[4] says "bytes".
const char* const readScript = R"(
import sys, json
def walk(data):
    v24, size = data[3] == 4, (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    pos, starts = 10, []
    while pos + 10 <= 10 + size and data[pos:pos + 4] != b"\0\0\0\0":
        raw = data[pos + 4:pos + 8]
        n = (raw[0] << 21 | raw[1] << 14 | raw[2] << 7 | raw[3]) if v24 else int.from_bytes(raw, "big")
        starts.append(pos)
        pos += 10 + n
    return starts, pos
original, saved = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
starts, end = walk(original)
past = original[starts[int(sys.argv[3])]:end]
saved_starts, saved_end = walk(saved)
out = {"version": saved[3], "tail kept": saved[:saved_end].endswith(past), "frames": len(saved_starts)}
if sys.argv[4] != "bytes":
    from mutagen.id3 import ID3
    t = ID3(sys.argv[2])
    out["composer"] = [str(x) for x in t["TCOM"].text] if "TCOM" in t else []
    out["album"] = [str(x) for x in t["TALB"].text] if "TALB" in t else []
    out["past"] = len([f for f in t.getall("TXXX") if f.desc.startswith("past ")])
print(json.dumps(out))
)";

class MainWindowTinyFrames : public ExplorerWindow {
 protected:
  // A copy of the sample song in the folder, tagged by the script.
  QString Make(const QString& Name, qint64 Frames, int Past) {
    const QString Path = Copy(kMp3, Name);
    EXPECT_TRUE(peer::runMutagen(makeScript, {Path, QString::number(Frames), QString::number(Past)}));
    return Path;
  }
  static QJsonObject Read(const QString& Original, const QString& Saved, bool WithMutagen) {
    const auto Doc =
        peer::runMutagen(readScript, {Original, Saved, QString::number(TID32Object::MaxFramesRead),
                                      WithMutagen ? QStringLiteral("mutagen") : QStringLiteral("bytes")});
    return Doc ? Doc->object() : QJsonObject();
  }
  // The lines of the list's messages that name the file Name.
  int MessagesAbout(const QString& Name) const {
    int Found = 0;
    for (const QString& Shown : dialogs.shown)
      for (const QString& Line : Shown.split(QLatin1Char('\n')))
        Found += Line.contains(Name);
    return Found;
  }
  // The messages shown that tell of the tag of the file Name that the first frames of it are
  // shown and the others kept when it is saved.
  int BoundNotesAbout(const QString& Name) const {
    const QString Bound = QString::number(TID32Object::MaxFramesRead);
    int Found = 0;
    for (const QString& Shown : dialogs.shown)
      Found += Shown.contains(u'/' + Name) && Shown.contains(QStringLiteral("more than %1 frames").arg(Bound)) &&
               Shown.contains(QStringLiteral("The first %1 are shown").arg(Bound)) &&
               Shown.contains(QLatin1String("kept as they are stored when the tag is saved"));
    return Found;
  }
};

TEST_F(MainWindowTinyFrames, AFolderOfTagsOfMillionsOfTinyFramesListsAndSavesThemWhole) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const qint64 Bound = TID32Object::MaxFramesRead;
  const QString Millions = QStringLiteral("millions.mp3"), Past = QStringLiteral("past.mp3");
  // Two million frames; and one just past the bound, which mutagen reads in a moment.
  const QString MillionsPath = Make(Millions, 2'000'000, 10);
  const QString PastPath = Make(Past, Bound, 300);
  const QString Ordinary = QStringLiteral("ordinary.mp3");
  Copy(kMp3, Ordinary);
  const QString Originals = sandbox.path() + QStringLiteral("/originals");
  ASSERT_TRUE(QDir().mkpath(Originals));
  for (const QString& Name : {Millions, Past}) ASSERT_TRUE(QFile::copy(folder + u'/' + Name, Originals + u'/' + Name));

  ShowColumns({QStringLiteral("Album")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  EXPECT_GE(Row(Ordinary), 0);
  for (const QString& Name : {Millions, Past}) {
    SCOPED_TRACE(Name.toStdString());
    EXPECT_EQ(Cell(Name, QStringLiteral("Title")), QStringLiteral("Tiny title"));
    EXPECT_EQ(Cell(Name, QStringLiteral("Album")), QString());  // past the bound
    EXPECT_EQ(MessagesAbout(Name), 1) << dialogs.shown.join('\n').toStdString();
  }
  // The list's own bound, lower than the editors'.
  for (const QString& Path : {MillionsPath, PastPath})
    EXPECT_TRUE(dialogs.shown.join('\n').contains(TID32Object::QuickFramesPastBoundText(Path)))
        << dialogs.shown.join('\n').toStdString();
  EXPECT_EQ(MessagesAbout(Ordinary), 0);

  // The composer saved in the advanced tag editor, in the version read (ID3v2.4) and in the
  // other: the frames past the bound stay.
  for (const bool Compatible : {false, true}) {
    SCOPED_TRACE(Compatible ? "ID3v2.3 written" : "ID3v2.4 written");
    form->GetStandardDataModule()->RegVantor->SetCompatibleMode(Compatible);
    for (const QString& Name : {Millions, Past}) {
      SCOPED_TRACE(Name.toStdString());
      const QString Composer = QStringLiteral("Composer of %1 in ID3v2.%2").arg(Name).arg(Compatible ? 3 : 4);
      QString ShownTitle, ShownAlbum = QStringLiteral("(not opened)");
      ASSERT_NO_FATAL_FAILURE(Select(Name));
      SaveInTheEditor([&](TAdvancedTagEditorForm& Editor) {
        ShownTitle = Editor.fldTitle->EditText();
        ShownAlbum = Editor.fldAlbumTitle->EditText();
        Editor.fldComposer->SetEditText(Composer);
      });
      EXPECT_EQ(ShownTitle, QStringLiteral("Tiny title"));
      EXPECT_EQ(ShownAlbum, QString());
      const bool WithMutagen = Name == Past;
      const QJsonObject Saved = Read(Originals + u'/' + Name, folder + u'/' + Name, WithMutagen);
      EXPECT_EQ(Saved.value("version").toInt(), Compatible ? 3 : 4);
      // Byte for byte in the version read; in the other each frame is laid out anew.
      if (!Compatible) {
        EXPECT_TRUE(Saved.value("tail kept").toBool());
      }
      if (WithMutagen) {
        EXPECT_EQ(Saved.value("composer").toVariant().toStringList(), QStringList{Composer});
        EXPECT_EQ(Saved.value("album").toVariant().toStringList(), QStringList{"Past album"});
        EXPECT_EQ(Saved.value("past").toInt(), 300);
      }
      EXPECT_EQ(Cell(Name, QStringLiteral("Title")), QStringLiteral("Tiny title"));
    }
  }
}

}  // namespace

namespace {

// A tag of 5,001 frames, its album the last: more than the lists read (their first 1,000, as
// the README tells the user) and fewer than the editors read (20,000). The list shows its
// title, not its album, and says once that it read only the first frames; the advanced tag
// editor shows the album and says nothing of a bound.
TEST_F(MainWindowTinyFrames, ATagBetweenTheListsBoundAndTheEditorsListsItsFirstFramesAndEditsThemAll) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const QString Between = QStringLiteral("between.mp3");
  const QString Path = Make(Between, 5000, 0);
  ShowColumns({QStringLiteral("Album")});
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 1; }, kEventCeilingMs));
  EXPECT_EQ(Cell(Between, QStringLiteral("Title")), QStringLiteral("Tiny title"));
  EXPECT_EQ(Cell(Between, QStringLiteral("Album")), QString()) << "past the first 1,000 frames";
  EXPECT_EQ(MessagesAbout(Between), 1) << dialogs.shown.join('\n').toStdString();
  EXPECT_TRUE(dialogs.shown.join('\n').contains(Path + QStringLiteral(" holds more than 1000 frames")))
      << dialogs.shown.join('\n').toStdString();

  dialogs.shown.clear();
  ASSERT_NO_FATAL_FAILURE(Select(Between));
  QString ShownAlbum = QStringLiteral("(not opened)");
  form->ActionDataModule->RunModal = [&](QDialog& Tool) {
    auto& Editor = dynamic_cast<TAdvancedTagEditorForm&>(Tool);
    ShownAlbum = Editor.fldAlbumTitle->EditText();
    Editor.CancelButton->click();
    return Tool.result();
  };
  form->ActionDataModule->actATE->trigger();
  form->ActionDataModule->RunModal = nullptr;
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownAlbum, QStringLiteral("Past album"));
  EXPECT_EQ(BoundNotesAbout(Between), 0) << dialogs.shown.join('\n').toStdString();
  EXPECT_EQ(MessagesAbout(Between), 0) << dialogs.shown.join('\n').toStdString();
}

}  // namespace

namespace {

// A file past the bound and an ordinary one opened together in the advanced tag editor and in
// the dynamic tag editor, each file's page shown again after the other's, and each opened in
// the mix tag editor, its tag read again by Revert: each editor tells once that it shows only
// the first frames of the one tag and keeps the others, and tells nothing of the ordinary file.
TEST_F(MainWindowTinyFrames, EachEditorTellsOnceThatItShowsTheFirstFramesOfATagPastTheBound) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  const QString Past = QStringLiteral("past.mp3"), Ordinary = QStringLiteral("ordinary.mp3");
  Make(Past, TID32Object::MaxFramesRead, 3);
  Copy(kMp3, Ordinary);
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 2; }, kEventCeilingMs));
  EXPECT_EQ(MessagesAbout(Past), 1) << "the list's own message";

  // From the first file's page to the second's, back and on again.
  const auto shownTwice = [](QPushButton* Next, QPushButton* Back) {
    Next->click();
    Back->click();
    Next->click();
  };
  struct Editor {
    const char* name;
    std::function<bool()> run;
  };
  const Editor editors[] = {
      {"advanced tag editor",
       [&] {
         bool Ran = false;
         form->ActionDataModule->RunModal = [&](QDialog& Tool) {
           auto& Editor = dynamic_cast<TAdvancedTagEditorForm&>(Tool);
           Ran = true;
           Editor.show();
           EXPECT_EQ(Editor.lblProgressMessage->text(), QStringLiteral("Editing file 1 of 2"));
           shownTwice(Editor.NextButton, Editor.BackButton);
           EXPECT_EQ(Editor.lblProgressMessage->text(), QStringLiteral("Editing file 2 of 2"));
           Editor.CancelButton->click();
           return Tool.result();
         };
         form->ActionDataModule->actATE->trigger();
         form->ActionDataModule->RunModal = nullptr;
         return Ran;
       }},
      {"dynamic tag editor",
       [&] {
         return RunDTEWizard(*form->ActionDataModule, [&](TDTE_WizardMainForm& Wizard) {
           ChooseDTEFields(Wizard, {QStringLiteral("Title")});
           EXPECT_EQ(Wizard.Step, 2);
           shownTwice(Wizard.NextButton, Wizard.BackButton);
           EXPECT_EQ(Wizard.Step, 3);
           Wizard.CancelButton->click();
         });
       }},
      {"mix tag editor",
       [&] {
         int Ran = 0;
         form->Commands->RunModal = [&](QDialog& Tool) {
           auto* Editor = qobject_cast<TMixTaggerToolBaseForm*>(&Tool);
           if (!Editor) return int(QDialog::Rejected);
           ++Ran;
           Editor->show();
           Editor->NextButton->click();
           EXPECT_TRUE(Editor->actRevert->isEnabled());
           Editor->actRevert->trigger();
           Editor->CancelButton->click();
           return Tool.result();
         };
         for (const QString& Name : {Past, Ordinary}) {
           Select(Name);
           form->Commands->actMixTagger->trigger();
         }
         form->Commands->RunModal = nullptr;
         return Ran == 2;
       }},
  };
  for (const Editor& E : editors) {
    SCOPED_TRACE(E.name);
    Named<QAction>(*form, "actSelectAll")->trigger();
    ASSERT_EQ(list->GetSelectedCount(), 2);
    dialogs.shown.clear();
    ASSERT_TRUE(E.run());
    QCoreApplication::processEvents();
    EXPECT_EQ(BoundNotesAbout(Past), 1) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(MessagesAbout(Ordinary), 0) << dialogs.shown.join('\n').toStdString();
  }
}

}  // namespace
