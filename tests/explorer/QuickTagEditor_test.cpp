// The quick tag editor driven headless by the object names of its controls, on a real MPEG
// file tagged by python3-mutagen, which also reads the result back.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRSpinEditEx.h"
#include "controls/KZRTrackEx.h"
#include "explorer/QuickTagEditorFrame.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/read_only.h"
#include "support/xdg_sandbox.h"
#include "core/RegVantor.h"
#include "platform/registry.h"
#include "support/scripted_dialogs.h"
#include <QAction>
#include "support/event_wait.h"

namespace {

// Drives the quick tag editor frame from load to apply and checks the controls, the file on disk
// and the calls made to the main form. The fixture copies an MPEG stream, lets mutagen tag it and
// loads it; a test then changes controls, triggers an action and reads the result through a second
// mutagen script. The file on disk is the shared state, so a test that goes on to new edits after
// an apply loads it again first. The Ogg test builds its own objects and reads back with
// vorbiscomment, and the last test watches only the row handle.
const QString kFixture = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");

// Tags the file the way another program would: frames the quick editor shows and frames it
// does not (a picture, a private frame, a user text, a web link), plus an ID3v1 tag.
const char* tagScript = R"(
import sys, json
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TRCK, TDRC, APIC, PRIV, TXXX, WOAR, COMM
t = ID3()
t.add(TIT2(encoding=0, text="Old title"))
t.add(TPE1(encoding=0, text="Old artist"))
t.add(TALB(encoding=0, text="Old album"))
t.add(TCON(encoding=0, text="Rock"))
t.add(TRCK(encoding=0, text="3/12"))
t.add(TDRC(encoding=0, text="1999"))
t.add(COMM(encoding=0, lang="eng", desc="MusicMatch_Mood", text="Calm"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=b"\x89PNG\r\n\x1a\n" + b"x" * 300))
t.add(PRIV(owner="someone.example", data=b"\x01\x02\x03"))
t.add(TXXX(encoding=0, desc="Other", text="kept"))
t.add(TXXX(encoding=0, desc="#Vantor2 Rating", text="3"))
t.add(WOAR(url="http://example.com/artist"))
t.save(sys.argv[1], v1=2, v2_version=3)
print("{}")
)";

// ID3v1 is left out of the load so that a value can only come from the ID3v2 tag. A frame that is
// not there becomes None and so JSON null, which tells a removed year from an empty one. Year and
// mood try two keys each: the year may sit under either frame, and a comment's key includes its
// language code.
const char* readScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1], load_v1=False)
def text(k):
    return str(t[k]) if k in t else None
print(json.dumps({"title": text("TIT2"), "artist": text("TPE1"), "album": text("TALB"), "track": text("TRCK"),
                  "year": text("TDRC") or text("TYER"), "rating": text("TXXX:#Vantor2 Rating"),
                  "pictures": len(t.getall("APIC")), "priv": len(t.getall("PRIV")),
                  "other": text("TXXX:Other"), "woar": len(t.getall("WOAR")),
                  "mood": text("COMM:MusicMatch_Mood:ENG") or text("COMM:MusicMatch_Mood:eng")}))
)";

// Names the folder for cache files and counts the applies reported back, so a test can tell an
// apply that wrote from one that was skipped.
class TestMainForm : public FakeMainForm {
 public:
  // Ends in a slash, because file names are appended to it directly.
  QString temporaryFolder;
  int applied = 0;
  QString GetTemporaryFolder() override { return temporaryFolder; }
  int GetActiveViewKind() override { return ViewKind::FolderExplorer; }
  void ApplyQuickTagEditorChanges() override { ++applied; }
};

// Members are built in the order written and destroyed in reverse: song needs dir, and frame is
// given a pointer to main, so it has to go before main does.
class QuickTagEditor : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  TestMainForm main;
  std::unique_ptr<TQuickTagEditorFrame> frame;
  QString song = dir.filePath("Artist - 07 - Song.mp3");
  QByteArray audio = readFileBytes(kFixture);

  // The folder name is set before the frame is built, and the tags are written before LoadFile,
  // because the controls show what the load found. The folder is only named here, not created: a
  // test that needs files in it beforehand has to make it.
  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    main.temporaryFolder = dir.filePath("tmp") + "/";
    writeFile(song, audio);
    ASSERT_TRUE(peer::runMutagen(tagScript, {song}));
    frame = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
    frame->LoadFile(song, {}, -1);
  }

  // Finds a control by type and object name, so renaming a control in the frame breaks the tests
  // that use it. EXPECT is used because ASSERT cannot return from a function with a result; it
  // prints the name before the caller uses the pointer.
  template <class T>
  T* field(const char* name) {
    T* f = frame->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  TKZRComboBoxEx* combo(const char* name) { return field<TKZRComboBoxEx>(name); }
  // A disabled action emits nothing when triggered, so to a test it looks like an action that did
  // no work.
  void trigger(const char* action) { field<QAction>(action)->trigger(); }
  // The method shares its name with the namespace, but a name before "::" is looked up only among
  // namespaces and types, so the helper is still found. A failed run gives an empty object, whose
  // values read as "" or 0; checks for absence therefore stand beside a check for a known text.
  QJsonObject peer() {
    const auto doc = peer::runMutagen(readScript, {song});
    return doc ? doc->object() : QJsonObject();
  }
  // An ID3v1 tag is the last 128 bytes of a file: "TAG" at 0, the title from 3, the genre number
  // at 127.
  QByteArray id3v1() { return readFileBytes(song).right(128); }
};

TEST_F(QuickTagEditor, LoadShowsTheFileAndApplyKeepsWhatItDoesNotShow) {
  EXPECT_EQ(field<QLabel>("FilenameLabel")->text(), QStringLiteral("Artist - 07 - Song.mp3"));
  EXPECT_EQ(combo("TitleComboBox")->currentText(), QStringLiteral("Old title"));
  EXPECT_EQ(combo("ArtistCombobox")->currentText(), QStringLiteral("Old artist"));
  EXPECT_EQ(combo("MoodKZRComboBoxEx")->currentText(), QStringLiteral("Calm"));
  EXPECT_EQ(field<TKZRGenreEx>("Genre")->GetGenreText(), QStringLiteral("Rock"));
  // The one frame text "3/12" is split over the two halves of the track control.
  EXPECT_EQ(field<TKZRTrackEx>("TrackKZRTrackEx")->Current(), 3);
  EXPECT_EQ(field<TKZRTrackEx>("TrackKZRTrackEx")->Total(), 12);
  EXPECT_EQ(field<TKZRSpinEditEx>("RecYearSpinEdit")->Value(), 1999);
  // Filling the controls from the file must not count as an edit.
  EXPECT_FALSE(frame->IsModified());

  combo("TitleComboBox")->ChangeText(QStringLiteral("New title"));
  combo("RatingComboBox")->ChangeText(QStringLiteral("-"));
  ASSERT_TRUE(frame->IsModified());
  trigger("actApply");

  const QJsonObject tag = peer();
  EXPECT_EQ(tag["title"].toString(), QStringLiteral("New title"));
  EXPECT_EQ(tag["artist"].toString(), QStringLiteral("Old artist"));
  EXPECT_EQ(tag["rating"].toString(), QStringLiteral("0")) << "the rating \"-\" is written as 0";
  // These four frames have no control in the editor. The merge action is left as the frame starts
  // with it, so they have to be carried over from the old tag.
  EXPECT_EQ(tag["pictures"].toInt(), 1);
  EXPECT_EQ(tag["priv"].toInt(), 1);
  EXPECT_EQ(tag["other"].toString(), QStringLiteral("kept"));
  EXPECT_EQ(tag["woar"].toInt(), 1);
  // The same apply also rewrites the ID3v1 tag that the tag script created.
  EXPECT_TRUE(id3v1().startsWith("TAGNew title"));
  EXPECT_EQ(main.applied, 1);
  EXPECT_TRUE(QDir(main.temporaryFolder).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << "no cache file stays behind";
  // The mask keeps Qt's owner, group and other digits and drops the 0x0700 digit, which describes
  // the current user and would repeat the owner's rights. What is left must be 0x7000, that is
  // mode 0700: nobody else may look into the folder.
  EXPECT_EQ(QFileInfo(main.temporaryFolder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();

  // Applying again without a new load writes nothing; the tool-bar button writes again.
  trigger("actApply");
  EXPECT_EQ(main.applied, 1);
  trigger("actButtonApply");
  EXPECT_EQ(main.applied, 2);
}

// With merge off the tag is built from the controls alone, so the album survives because it is
// shown, while the picture and the private frame go.
TEST_F(QuickTagEditor, WithoutMergeOnlyTheShownFieldsAreWritten) {
  field<QAction>("actMergeWithOld")->setChecked(false);
  combo("TitleComboBox")->ChangeText(QStringLiteral("Alone"));
  field<TKZRSpinEditEx>("RecYearSpinEdit")->ChangeValue(0);
  trigger("actApply");
  const QJsonObject tag = peer();
  EXPECT_EQ(tag["title"].toString(), QStringLiteral("Alone"));
  EXPECT_EQ(tag["album"].toString(), QStringLiteral("Old album")) << "shown fields are written";
  EXPECT_EQ(tag["pictures"].toInt(), 0) << "a picture is dropped without merge";
  EXPECT_EQ(tag["priv"].toInt(), 0);
  // True only for a JSON null from the script. A failed read would give an undefined value, which
  // is not null, so it cannot pass here.
  EXPECT_TRUE(tag["year"].isNull()) << "recording year 0 removes it";
}

TEST_F(QuickTagEditor, ID3v1IsLeftAloneWhenOffAndStaleCachesAreNeverCommitted) {
  const QByteArray before = id3v1();
  // A cache file of another file, left in the temporary folder.
  QDir().mkpath(main.temporaryFolder);
  // With process id 1234 the names are "~qtetmp1234.ID32.ID32" and "~qtetmp1234.ID32.ID31". The
  // content is 8 + 120 = 128 bytes beginning with "TAG", so it has the form of a whole ID3v1 tag
  // and would show up in the song if it were committed.
  for (const char* ext : {".ID32", ".ID31"})
    writeFile(main.temporaryFolder + QStringLiteral("~qtetmp%1.ID32").arg(QCoreApplication::applicationPid()) + ext,
              QByteArray("TAGStale") + QByteArray(120, 0));
  field<QAction>("actSaveID31")->setChecked(false);
  combo("TitleComboBox")->ChangeText(QStringLiteral("Only v2"));
  trigger("actApply");
  EXPECT_EQ(peer()["title"].toString(), QStringLiteral("Only v2"));
  EXPECT_EQ(id3v1(), before);

  // On: the ID3v1 genre is the part before ", ".
  frame->LoadFile(song);
  field<QAction>("actSaveID31")->setChecked(true);
  field<TKZRGenreEx>("Genre")->SetGenreText(QStringLiteral("Rock, Hard Rock"));
  // State is the mark that the filename test below reads as an edit; here it is set by hand after
  // the text.
  field<TKZRGenreEx>("Genre")->SetState(true);
  trigger("actApply");
  // The cast matters for genre numbers above 127, which a signed char would turn negative.
  EXPECT_EQ(quint8(id3v1().at(127)), 17) << "Rock";
}

TEST_F(QuickTagEditor, RevertReloadsAndCloseClears) {
  combo("TitleComboBox")->ChangeText(QStringLiteral("Changed"));
  trigger("actRevert");
  EXPECT_EQ(combo("TitleComboBox")->currentText(), QStringLiteral("Old title"));
  EXPECT_FALSE(frame->IsModified());
  frame->CloseFile();
  EXPECT_EQ(field<QLabel>("FilenameLabel")->text(), QStringLiteral("No file selected"));
  EXPECT_TRUE(combo("TitleComboBox")->currentText().isEmpty());
  // Closing puts the year control at 2002, not at 0, the value that removes the year on apply.
  EXPECT_EQ(field<TKZRSpinEditEx>("RecYearSpinEdit")->Value(), 2002);
  EXPECT_FALSE(frame->Loaded());
  trigger("actApply");
  // With no file loaded an apply must not reach the main form.
  EXPECT_EQ(main.applied, 0);
}

TEST_F(QuickTagEditor, FilenameToTagFillsOnlyWhatTheMatchGaveAsEdits) {
  QString asked;
  // The lambda holds a reference to a local, while the frame outlives the test body; the source
  // set further down replaces it before the body ends.
  frame->SetFilenameToTagSource([&](const QString& name) -> std::optional<TFilenameFields> {
    asked = name;
    TFilenameFields f;
    f.Artist = QStringLiteral("Artist");
    f.Title = QStringLiteral("Song");
    f.Track = QStringLiteral("07");
    return f;
  });
  trigger("actFN2T");
  EXPECT_EQ(asked, song) << "the full path is matched";
  EXPECT_EQ(combo("ArtistCombobox")->currentText(), QStringLiteral("Artist"));
  EXPECT_EQ(combo("TitleComboBox")->currentText(), QStringLiteral("Song"));
  EXPECT_EQ(combo("AlbumComboBox")->currentText(), QStringLiteral("Old album")) << "unfilled fields keep their value";
  // "07" is read as the number 7, and as the match gave no total, the 12 from the file stays. That
  // is why the written frame is "7/12".
  EXPECT_EQ(field<TKZRTrackEx>("TrackKZRTrackEx")->Current(), 7);
  EXPECT_EQ(field<TKZRTrackEx>("TrackKZRTrackEx")->Total(), 12);
  EXPECT_TRUE(combo("TitleComboBox")->State());
  trigger("actApply");
  EXPECT_EQ(peer()["track"].toString(), QStringLiteral("7/12"));

  // A cancelled template choice changes nothing.
  frame->LoadFile(song);
  frame->SetFilenameToTagSource([](const QString&) { return std::nullopt; });
  trigger("actFN2T");
  EXPECT_FALSE(frame->IsModified());
}

}  // namespace

namespace {

// An Ogg Vorbis file gets its comments rewritten (read back by vorbiscomment); a file that
// cannot be written is reported, not passed over.
TEST(QuickTagEditorOgg, CommentsAreRewrittenAndWriteErrorsReported) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  TestMainForm main;
  main.temporaryFolder = dir.filePath("tmp") + "/";
  const QString ogg = dir.filePath("song.ogg");
  writeFile(ogg, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg")));
  TQuickTagEditorFrame frame(nullptr, &main);
  frame.LoadFile(ogg);
  EXPECT_FALSE(frame.findChild<TKZRComboBoxEx*>("SubTitleComboBox")->cEnabled()) << "not an Ogg field";
  frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QStringLiteral("Ogg title"));
  frame.findChild<QAction*>("actApply")->trigger();
  QProcess peer;
  peer.start(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), ogg});
  // Also false when the program could not be started, hence the hint in the message.
  ASSERT_TRUE(peer.waitForFinished(kEventCeilingMs)) << "vorbiscomment (vorbis-tools) is needed";
  EXPECT_EQ(peer.exitCode(), 0);
  const QString comments = QString::fromUtf8(peer.readAllStandardOutput());
  // Field names in Vorbis comments do not depend on case, so the editor may write "TITLE" as well.
  EXPECT_TRUE(comments.contains("title=Ogg title", Qt::CaseInsensitive)) << comments.toStdString();
  EXPECT_TRUE(comments.contains("REPLAYGAIN_TRACK_GAIN=-3.50 dB")) << "comments it does not show are kept";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
  EXPECT_EQ(main.applied, 1);

  frame.LoadFile(ogg);
  const QByteArray before = readFileBytes(ogg);
  {
    // A title that outgrows the comment header's room goes through a new copy, which the
    // folder does not take.
    ReadOnlyForTest locked(dir.path());
    // The checks that follow mean something only if the folder really refuses the new copy.
    ASSERT_TRUE(locked.ok());
    frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QStringLiteral("Refused, a title longer than the old"));
    frame.findChild<QAction*>("actApply")->trigger();
  }
  EXPECT_EQ(readFileBytes(ogg), before);
  // ASSERT, because last() on an empty list is undefined. No dialog had been shown up to the first
  // apply, so this one belongs to the refused write.
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.last().contains(ogg));
  EXPECT_FALSE(frame.Applied()) << "a failed write can be applied again";
}

}  // namespace

namespace {

// The edited row is held by a persistent handle: rows added or removed around it (a list
// refilled by the watcher) leave it pointing at the same item.
TEST_F(QuickTagEditor, TheEditedRowFollowsItsItem) {
  // The rows go from a, b, c to new, a, b, c and, with row 3 removed, to new, a, b. The handle was
  // taken at row 1 and must now be at row 2, still on "b"; a plain row number would give "a".
  // Removing the item itself makes the handle invalid instead of moving it to a neighbour.
  QStandardItemModel rows;
  for (const char* name : {"a", "b", "c"}) rows.appendRow(new QStandardItem(QString::fromLatin1(name)));
  frame->LoadFile(song, rows.index(1, 0), 12);
  rows.insertRow(0, new QStandardItem("new"));
  rows.removeRow(3);
  EXPECT_EQ(frame->Node().data().toString(), QStringLiteral("b"));
  rows.removeRow(frame->Node().row());
  EXPECT_FALSE(frame->Node().isValid());
}

}  // namespace
