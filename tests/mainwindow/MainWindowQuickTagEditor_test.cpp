// The quick tag editor beside the folder explorer's list in the real main window, driven as
// a user drives it: rows clicked in the list, clicks into the fields, typing, the pane's
// Revert and Apply buttons, renames by the program's own commands. The files are tagged by
// python3-mutagen (ID3v2.3 and ID3v1) and read back by mutagen and id3v2; a file the user
// did not type into stays byte for byte as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "explorer/FilenameChangerToolBaseFormUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "quick_tag_editor_window.h"
#include "support/editor_roundtrip.h"
#include "support/file_bytes.h"
#include "support/typed_keys.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/qstring_print.h"
#include "tags/CapitalizerUnit.h"

namespace {

const char* tagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
t = ID3()
t.add(TIT2(encoding=0, text=sys.argv[2]))
t.add(TPE1(encoding=0, text="Edith Piaf"))
t.add(TALB(encoding=0, text="Chansons"))
t.save(sys.argv[1], v1=2, v2_version=3)
print("{}")
)";

class QuickTagEditorInWindow : public QuickTagEditorWindow {
 protected:
  void SetUp() override {
    QuickTagEditorWindow::SetUp();
    folder = TaggingFolder(QStringLiteral("Songs"));
  }

  // A song tagged by mutagen with Title in ID3v2.3 and ID3v1.
  QString Song(const QString& Name, const QString& Title) {
    const QString path = folder + u'/' + Name;
    EXPECT_TRUE(QFile::copy(kMp3, path));
    EXPECT_TRUE(peer::runMutagen(tagScript, {path, Title}));
    return path;
  }

  static QString Mutagen(const QString& File, const char* Key) { return MutagenText(File, Key); }

  // What id3v2 lists for the file (both tags).
  static QString Id3v2List(const QString& File) {
    const PeerResult listed = runProgram(QStringLiteral("/usr/bin/id3v2"), {QStringLiteral("-l"), File});
    EXPECT_TRUE(listed.ran && listed.exitCode == 0) << "id3v2 is needed (scripts/setup.sh): " << listed.err.toStdString();
    return listed.out;
  }
};

// Visits, a revert and the Apply button with nothing typed write nothing; what is typed
// passes the capitalizer and is written, into both tags.
TEST_F(QuickTagEditorInWindow, AFieldOnlyVisitedOrRevertedIsNoChange) {
  const QString original = QStringLiteral("Non, je ne regrette rien");
  const QString one = Song(QStringLiteral("1 one.mp3"), original);
  const QString two = Song(QStringLiteral("2 two.mp3"), original);
  const QString three = Song(QStringLiteral("3 three.mp3"), original);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NE(form->GetCapitalizer()->Capitalize(original, true), original)
      << "the capitalizer would leave the title as it is: the test shows nothing";
  const QByteArray bytes[] = {readFileBytes(one), readFileBytes(two), readFileBytes(three)};

  // A visit, then another row.
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));
  ASSERT_NO_FATAL_FAILURE(ClickIntoTitle());
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("2 two.mp3")));
  EXPECT_TRUE(readFileBytes(one) == bytes[0]) << "a visited field was written";

  // Typed, reverted (the field shows the file's title again), another row.
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("something else")));
  ASSERT_TRUE(editor->IsModified());
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actRevert));
  EXPECT_EQ(title->currentText(), original);
  EXPECT_FALSE(editor->IsModified());
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("3 three.mp3")));
  EXPECT_TRUE(readFileBytes(two) == bytes[1]) << "a reverted field was written";

  // A visit, the Apply button, another row; then back and forth with visits only.
  ASSERT_NO_FATAL_FAILURE(ClickIntoTitle());
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("Nothing to apply: no field was changed."));
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));
  for (const char* name : {"2 two.mp3", "3 three.mp3", "1 one.mp3"}) {
    ASSERT_NO_FATAL_FAILURE(ClickIntoTitle());
    ASSERT_NO_FATAL_FAILURE(ClickRow(QLatin1String(name)));
  }
  EXPECT_TRUE(readFileBytes(one) == bytes[0]);
  EXPECT_TRUE(readFileBytes(two) == bytes[1]);
  EXPECT_TRUE(readFileBytes(three) == bytes[2]);

  // Typed: capitalized on leaving, written on the row change, in ID3v2 and ID3v1.
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("la vie en rose")));
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("2 two.mp3")));
  const QString typed = form->GetCapitalizer()->Capitalize(QStringLiteral("la vie en rose"), true);
  EXPECT_EQ(Mutagen(one, "TIT2"), typed);
  EXPECT_EQ(Mutagen(one, "TPE1"), QStringLiteral("Edith Piaf"));
  const QString listed = Id3v2List(one);
  EXPECT_TRUE(listed.contains(QStringLiteral("Title  : ") + typed)) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("TIT2 (Title/songname/content description): ") + typed))
      << listed.toStdString();
  EXPECT_TRUE(readFileBytes(two) == bytes[1]);
  EXPECT_TRUE(readFileBytes(three) == bytes[2]);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// Files other programs tagged with frames and comments of many kinds (ID3v2.3 and ID3v2.4 by
// mutagen, an Ogg Vorbis file by vorbiscomment): a field of the pane only clicked into (the
// capitalizer on), typed into and reverted with the pane's Revert, or typed into and typed
// back to what it showed, writes nothing when the row is left, byte for byte. A title typed
// for good is written alone: every other frame or comment comes back as it was read (its
// values, count, descriptions, languages, date precision).
TEST_F(QuickTagEditorInWindow, OnFilesOfManyFramesAVisitOrARevertWritesNothingAndAChangeOnlyItself) {
  const QStringList fixtures{roundtrip::v23Many, roundtrip::v24Many, roundtrip::vorbisMany};
  for (const QString& fixture : fixtures) roundtrip::copyFixture(fixture, folder);
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  enum class Way { Visited, Reverted, TypedBack };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::Visited, "visited"}, {Way::Reverted, "reverted"}, {Way::TypedBack, "typed back"}};
  const char* const fields[] = {"TitleComboBox", "ArtistCombobox", "AlbumComboBox", "CommentComboBox",
                                "MoodKZRComboBoxEx"};
  for (const QString& fixture : fixtures) {
    const QString file = folder + u'/' + fixture;
    const QString elsewhere = fixture == fixtures[0] ? fixtures[1] : fixtures[0];
    const QByteArray bytes = readFileBytes(file);
    for (const auto& w : ways) {
      for (const char* name : fields) {
        SCOPED_TRACE(QStringLiteral("%1, %2 %3").arg(fixture, QLatin1String(name), QLatin1String(w.name)).toStdString());
        // The capitalizer changes what is typed when it is left: typed back, the text is the
        // user's own again only without it.
        editor->actUseCapitalizer->setChecked(w.way != Way::TypedBack);
        ASSERT_NO_FATAL_FAILURE(ClickRow(fixture));
        auto* field = Named<TKZRComboBoxEx>(*editor, name);
        ASSERT_NE(field, nullptr);
        if (!field->isEnabled()) continue;  // a field the file's kind has no place for
        const QString shown = field->currentText();
        switch (w.way) {
          case Way::Visited:
            ASSERT_NO_FATAL_FAILURE(ClickInto(field));
            break;
          case Way::Reverted:
            ASSERT_NO_FATAL_FAILURE(Type(field, QStringLiteral("Typed Over")));
            ASSERT_TRUE(editor->IsModified());
            ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actRevert));
            EXPECT_EQ(field->currentText(), shown);
            break;
          case Way::TypedBack:
            ASSERT_NO_FATAL_FAILURE(Type(field, QStringLiteral("Typed Over")));
            field->lineEdit()->selectAll();
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
            TypeKeys(field->lineEdit(), shown);
            Settle();
            break;
        }
        ASSERT_NO_FATAL_FAILURE(ClickRow(elsewhere));
        EXPECT_TRUE(readFileBytes(file) == bytes) << "the file was written";
      }
    }
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();

  // A title changed for good, in the ID3v2 version the program writes and in the Ogg file.
  editor->actUseCapitalizer->setChecked(false);
  for (const QString& fixture : {form->GetWriteID3v24() ? roundtrip::v24Many : roundtrip::v23Many, roundtrip::vorbisMany}) {
    SCOPED_TRACE(fixture.toStdString());
    const QString file = folder + u'/' + fixture;
    const QJsonObject before = roundtrip::peerView(file);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ClickRow(fixture));
    ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("New Title")));
    ASSERT_NO_FATAL_FAILURE(ClickRow(fixture == fixtures[0] ? fixtures[1] : fixtures[0]));
    const QJsonObject after = roundtrip::peerView(file);
    const bool ogg = fixture == roundtrip::vorbisMany;
    const QString key = ogg ? QStringLiteral("TITLE") : QStringLiteral("TIT2");
    EXPECT_EQ(roundtrip::firstText(after, key), QStringLiteral("New Title"));
    QStringList changed{key};
    // "Save ID3 v1.1 tag" gives the MPEG file an ID3v1 tag beside its ID3v2 tag.
    if (!ogg && editor->actSaveID31->isChecked()) changed << QStringLiteral("(id3v1)");
    roundtrip::expectKeptExcept(before, after, changed, QStringLiteral("quick tag editor in the window, ") + fixture);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// The Apply button, then more typing in the same file: what is typed after the apply is
// written on the row change as well, also a title typed back to the one the file had at the
// load. What was applied is not written twice.
TEST_F(QuickTagEditorInWindow, AnEditTypedAfterAnApplyIsWrittenInItsTurn) {
  const QString one = Song(QStringLiteral("1 one.mp3"), QStringLiteral("First"));
  const QString two = Song(QStringLiteral("2 two.mp3"), QStringLiteral("Second"));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  const QByteArray untouched = readFileBytes(two);
  auto* album = Named<TKZRComboBoxEx>(*editor, "AlbumComboBox");
  ASSERT_NE(album, nullptr);

  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Applied Title")));
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  ASSERT_EQ(Mutagen(one, "TIT2"), QStringLiteral("Applied Title"));
  const QByteArray applied = readFileBytes(one);
  // Applied, then nothing typed: another apply writes nothing.
  editor->actApply->trigger();
  Settle();
  EXPECT_TRUE(readFileBytes(one) == applied) << "what was applied was written twice";

  ASSERT_NO_FATAL_FAILURE(Type(album, QStringLiteral("Typed After")));
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("2 two.mp3")));
  EXPECT_EQ(Mutagen(one, "TALB"), QStringLiteral("Typed After"));
  EXPECT_EQ(Mutagen(one, "TIT2"), QStringLiteral("Applied Title"));
  EXPECT_TRUE(Id3v2List(one).contains(QStringLiteral("Album  : Typed After")));

  // Applied, then typed back to the title the file was loaded with.
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Changed Once")));
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  ASSERT_EQ(Mutagen(two, "TIT2"), QStringLiteral("Changed Once"));
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Second")));
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));
  EXPECT_EQ(Mutagen(two, "TIT2"), QStringLiteral("Second"));
  EXPECT_EQ(Mutagen(two, "TPE1"), QStringLiteral("Edith Piaf"));
  EXPECT_EQ(Mutagen(one, "TALB"), QStringLiteral("Typed After"));
  EXPECT_FALSE(readFileBytes(two) == untouched) << "the file was written";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// The file-name changer renames the edited file, then the program moves it: the editor
// follows it each time, and an edit typed after the rename, or typed before the move and
// applied after it, is written into the file where it is now.
TEST_F(QuickTagEditorInWindow, AnEditAfterARenameOrAMoveReachesTheFile) {
  Song(QStringLiteral("1 one.mp3"), QStringLiteral("First"));
  const QString other = Song(QStringLiteral("2 two.mp3"), QStringLiteral("Second"));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  editor->actUseCapitalizer->setChecked(false);
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));

  form->Commands->RunModal = AppendToNames(QStringLiteral(" (live)"));
  form->Commands->actFilenameChanger->trigger();
  Settle();
  const QString renamed = folder + QStringLiteral("/1 one (live).mp3");
  ASSERT_TRUE(QFileInfo::exists(renamed));
  EXPECT_EQ(editor->GetFileName(), renamed);
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("After The Rename")));
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  EXPECT_EQ(Mutagen(renamed, "TIT2"), QStringLiteral("After The Rename"));
  EXPECT_TRUE(Id3v2List(renamed).contains(QStringLiteral("Title  : After The Rename")));

  // Typed, the file moved to another folder (as a drop onto the tree does), then applied:
  // the change goes into the moved file.
  const QString away = home + QStringLiteral("/Elsewhere");
  ASSERT_TRUE(QDir().mkpath(away));
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Before The Move")));
  form->PutFilesIntoFolder(form->GetActiveContainer(), {renamed}, away, false);
  Settle();
  const QString moved = away + QStringLiteral("/1 one (live).mp3");
  ASSERT_TRUE(QFileInfo::exists(moved));
  ASSERT_FALSE(QFileInfo::exists(renamed));
  // The editor still shows the file, at its new place, with the change pending.
  EXPECT_EQ(editor->GetFileName(), moved);
  EXPECT_TRUE(editor->IsModified());
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  EXPECT_EQ(Mutagen(moved, "TIT2"), QStringLiteral("Before The Move"));
  EXPECT_EQ(Mutagen(other, "TIT2"), QStringLiteral("Second"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

// A file renamed behind the program's back: the apply writes nothing, and says why.
TEST_F(QuickTagEditorInWindow, AnApplyThatCannotWriteSaysWhy) {
  const QString song = Song(QStringLiteral("1 one.mp3"), QStringLiteral("First"));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("1 one.mp3")));
  ASSERT_NO_FATAL_FAILURE(TypeTitle(QStringLiteral("Lost")));
  ASSERT_TRUE(editor->IsModified());
  // Gone just before the apply (the folder's watch has not told the window yet).
  const QString elsewhere = home + QStringLiteral("/hidden away.mp3");
  ASSERT_TRUE(QFile::rename(song, elsewhere));
  const QByteArray bytes = readFileBytes(elsewhere);
  editor->actButtonApply->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(dialogs.shown.first().contains(song)) << dialogs.shown.first().toStdString();
  EXPECT_TRUE(dialogs.shown.first().contains(QStringLiteral("not written"))) << dialogs.shown.first().toStdString();
  EXPECT_FALSE(editor->Applied());
  EXPECT_TRUE(readFileBytes(elsewhere) == bytes);
  EXPECT_FALSE(QFileInfo::exists(song));
}

// Filename to tag with the capitalizer on: the artist and the title a file name gives are
// capitalized as typed ones are, and written so.
TEST_F(QuickTagEditorInWindow, FilenameToTagCapitalizesWhatTheNameGives) {
  const QString song = Song(QStringLiteral("los lobos del sur - cielito lindo.mp3"), QStringLiteral("old"));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_NO_FATAL_FAILURE(ClickRow(QStringLiteral("los lobos del sur - cielito lindo.mp3")));
  TCapitalizerObject* capitalizer = form->GetCapitalizer();
  const QString artist = capitalizer->Capitalize(QStringLiteral("los lobos del sur"), true);
  const QString songTitle = capitalizer->Capitalize(QStringLiteral("cielito lindo"), true);
  ASSERT_NE(artist, QStringLiteral("los lobos del sur")) << "the capitalizer leaves the name as it is";
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actFN2T));
  EXPECT_EQ(Named<TKZRComboBoxEx>(*editor, "ArtistCombobox")->currentText(), artist);
  EXPECT_EQ(title->currentText(), songTitle);
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actButtonApply));
  EXPECT_EQ(Mutagen(song, "TPE1"), artist);
  EXPECT_EQ(Mutagen(song, "TIT2"), songTitle);

  // Off, the name's own case is kept.
  editor->actUseCapitalizer->setChecked(false);
  ASSERT_NO_FATAL_FAILURE(ClickPaneButton(editor->actFN2T));
  EXPECT_EQ(title->currentText(), QStringLiteral("cielito lindo"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

}  // namespace
