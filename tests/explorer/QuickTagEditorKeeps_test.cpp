// The quick tag editor writes the fields the user changed and nothing else: frames and
// comments it does not show, or shows in another form, stay as another program wrote them
// (python3-mutagen writes and reads the MPEG files, vorbiscomment the Ogg Vorbis ones);
// the read-only rule holds for Ogg Vorbis files as for MPEG files; an editor that another
// tool has overtaken writes no stale value back.
#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRTrackEx.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "explorer/QuickTagEditorFrame.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/settled_files.h"
#include "support/vorbiscomment_peer.h"
#include "sample_files.h"

namespace {

const QString kOggStream = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");

class FolderExplorerMainForm : public FakeMainForm {
 public:
  QString temporaryFolder;
  QString GetTemporaryFolder() override { return temporaryFolder; }
  int GetActiveViewKind() override { return ViewKind::FolderExplorer; }
};

// Runs a mutagen script that changes the file in argv[1].
void mutagen(const char* script, const QString& file) { ASSERT_TRUE(peer::runMutagen(script, {file})); }

QJsonObject framesOf(const QString& file) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {file});
  return doc ? doc->object().value("frames").toObject() : QJsonObject();
}

QString textOf(const QJsonObject& frames, const QString& key) {
  if (!frames.contains(key)) return QStringLiteral("(absent)");
  QStringList parts;
  for (const QJsonValue& v : frames.value(key).toObject().value("text").toArray()) parts << v.toString();
  return parts.join(u'|');
}

void setVorbisComments(const QString& file, const QStringList& comments) {
  QStringList args{QStringLiteral("-w"), file};
  for (const QString& c : comments) args << QStringLiteral("-t") << c;
  ASSERT_EQ(QProcess::execute(QStringLiteral("vorbiscomment"), args), 0) << "vorbiscomment (vorbis-tools) is needed";
}

class QuickTagEditorKeeps : public StandardDatabase {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  FolderExplorerMainForm main;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  std::unique_ptr<TQuickTagEditorFrame> frame;

  void SetUp() override {
    StandardDatabase::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    module = Start();
    main.standardDataModule = module.get();
    main.temporaryFolder = dir.filePath("tmp") + "/";
    frame = std::make_unique<TQuickTagEditorFrame>(nullptr, &main);
  }
  void TearDown() override {
    frame.reset();
    main.standardDataModule = nullptr;
    module.reset();
    StandardDatabase::TearDown();
  }

  QString copyOf(const QString& source, const QString& name) {
    const QString path = dir.filePath(name);
    writeFile(path, readFileBytes(source));
    return path;
  }
  TKZRComboBoxEx* combo(const char* name) {
    auto* c = frame->findChild<TKZRComboBoxEx*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void apply() { frame->findChild<QAction*>("actApply")->trigger(); }
  void setOverride(bool on) { module->RegVantor->SetCacheOverrideReadonly(on); }
};

// A mood frame without the older mood comment, a comment with an empty description, no
// track and no disc number: a title edit changes the title alone.
TEST_F(QuickTagEditorKeeps, ATitleEditLeavesMoodCommentTrackAndDiscAsTheyWere) {
  const QString song = copyOf(kStream, "song.mp3");
  mutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TMOO, COMM
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(TMOO(encoding=3, text="Dreamy"))
t.add(COMM(encoding=3, lang="eng", desc="", text="Liner note"))
t.save(sys.argv[1], v1=0, v2_version=4)
print("{}")
)",
          song);
  const QJsonObject before = framesOf(song);
  // The user's ID3v2 version is the file's: in ID3v2.3 the mood would take that version's
  // form (a "MOOD" user text).
  main.writeID3v24 = true;
  frame->LoadFile(song);
  EXPECT_EQ(combo("MoodKZRComboBoxEx")->currentText(), QStringLiteral("Dreamy")) << "the mood frame is shown";
  EXPECT_EQ(combo("CommentComboBox")->currentText(), QStringLiteral("Liner note"));
  combo("TitleComboBox")->ChangeText(QStringLiteral("New"));
  frame->findChild<QAction*>("actSaveID31")->setChecked(false);
  apply();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();

  QJsonObject after = framesOf(song);
  EXPECT_EQ(textOf(after, "TIT2"), QStringLiteral("New"));
  after.remove("TIT2");
  QJsonObject expected = before;
  expected.remove("TIT2");
  EXPECT_EQ(after, expected) << "no track, disc, second comment or lost mood: "
                             << QJsonDocument(after).toJson().toStdString();
}

// A cover the editor's load left in the file (which had settled: its pictures are read only
// when asked for) is written back byte for byte, by a title save that fits into the tag
// and by one that makes the tag outgrow its padding, so that the whole file is written anew.
TEST_F(QuickTagEditorKeeps, ACoverLeftInTheFileIsWrittenBackByteForByte) {
  const SettleTime settle(50);
  const QString song = copyOf(kStream, "cover.mp3");
  mutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Old"))
t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xff\xd8\xff\xe0" + bytes(range(256)) * 800))
t.save(sys.argv[1], v1=0, v2_version=3, padding=lambda info: 512)
print("{}")
)",
          song);
  const QJsonObject before = framesOf(song);
  ASSERT_TRUE(before.contains("APIC:"));
  for (const QString& title : {QStringLiteral("New"), QString(3000, u'L')}) {
    SCOPED_TRACE(title.size());
    ASSERT_TRUE(waitUntilSettled(song));
    frame->LoadFile(song);
    combo("TitleComboBox")->ChangeText(title);
    frame->findChild<QAction*>("actSaveID31")->setChecked(false);
    apply();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
    const QJsonObject after = framesOf(song);
    EXPECT_EQ(textOf(after, "TIT2"), title);
    EXPECT_EQ(after.value("APIC:"), before.value("APIC:")) << "the cover changed";
  }
}

// A comment the user changes is changed where it is, in its own language and description.
TEST_F(QuickTagEditorKeeps, AChangedCommentStaysOneCommentInItsLanguage) {
  const QString song = copyOf(kStream, "song.mp3");
  mutagen(R"(
import sys
from mutagen.id3 import ID3, COMM
t = ID3()
t.add(COMM(encoding=3, lang="deu", desc="Notiz", text="Alt"))
t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)",
          song);
  frame->LoadFile(song);
  combo("CommentComboBox")->ChangeText(QStringLiteral("Neu"));
  frame->findChild<QAction*>("actSaveID31")->setChecked(false);
  apply();
  const QJsonObject after = framesOf(song);
  EXPECT_EQ(textOf(after, "COMM:Notiz:deu"), QStringLiteral("Neu"));
  int comments = 0;
  for (const QString& key : after.keys()) comments += key.startsWith("COMM") ? 1 : 0;
  EXPECT_EQ(comments, 1) << QJsonDocument(after).toJson().toStdString();
}

// An Ogg Vorbis file: the comments the editor does not show, and a full date, stay.
TEST_F(QuickTagEditorKeeps, AnOggTitleEditKeepsEveryOtherComment) {
  const QString ogg = copyOf(kOggStream, "song.ogg");
  const QStringList comments{"TITLE=Old",          "ARTIST=Band",         "ORGANIZATION=Label",
                             "LOCATION=Studio A",  "COPYRIGHT=2010 Band", "DATE=2010-05-06",
                             "TRACKNUMBER=3/12",   "COMMENT=note"};
  setVorbisComments(ogg, comments);
  frame->LoadFile(ogg);
  // A track of a total reads as its track.
  auto* track = frame->findChild<TKZRTrackEx*>(QStringLiteral("TrackKZRTrackEx"));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->Current(), 3);
  EXPECT_EQ(track->Total(), 12);
  combo("TitleComboBox")->ChangeText(QStringLiteral("New"));
  apply();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
  QStringList expected = comments;
  expected[0] = QStringLiteral("TITLE=New");
  EXPECT_EQ(peer::vorbisCommentLines(ogg), expected);
}

// Another track in an Ogg Vorbis file whose TRACKNUMBER holds a total keeps the total.
TEST_F(QuickTagEditorKeeps, AnOggTrackEditKeepsTheTotal) {
  const QString ogg = copyOf(kOggStream, "song.ogg");
  setVorbisComments(ogg, {"TITLE=Old", "TRACKNUMBER=05/12"});
  frame->LoadFile(ogg);
  auto* track = frame->findChild<TKZRTrackEx*>(QStringLiteral("TrackKZRTrackEx"));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->Current(), 5);
  track->ChangeCurrent(6);
  apply();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
  EXPECT_EQ(peer::vorbisCommentLines(ogg), (QStringList{"TITLE=Old", "TRACKNUMBER=6/12"}));
}

// "Override Readonly" decides for an Ogg Vorbis file as for an MPEG file, and the owner's
// write bit marks a file read-only even for a user who may write every file.
TEST_F(QuickTagEditorKeeps, AReadOnlyOggFileIsWrittenOnlyWithTheOverrideAndStaysReadOnly) {
  const QString ogg = copyOf(kOggStream, "song.ogg");
  setVorbisComments(ogg, {"TITLE=Old"});
  ASSERT_TRUE(QFile::setPermissions(ogg, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray before = readFileBytes(ogg);

  setOverride(false);
  frame->LoadFile(ogg);
  combo("TitleComboBox")->ChangeText(QStringLiteral("Refused"));
  apply();
  EXPECT_EQ(readFileBytes(ogg), before);
  EXPECT_FALSE(frame->Applied());
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.join("\n").contains(ogg));

  setOverride(true);
  frame->LoadFile(ogg);
  combo("TitleComboBox")->ChangeText(QStringLiteral("Allowed"));
  apply();
  EXPECT_TRUE(frame->Applied());
  EXPECT_EQ(peer::vorbisCommentLines(ogg), QStringList{"TITLE=Allowed"});
  EXPECT_EQ(modeOf(ogg), 0444u) << "the file is read-only again";
}

// Another editor changes the title and removes the genre after the quick tag editor loaded
// the file. Applying a change of the album writes the album alone; the other tool's saves
// show when the main window tells the editor, and what the user typed meanwhile stays.
TEST_F(QuickTagEditorKeeps, AnOvertakenEditorWritesNoStaleValueAndReloadsKeepingTyping) {
  const QString song = copyOf(kStream, "song.mp3");
  mutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TCON
t = ID3()
t.add(TIT2(encoding=0, text="Old title"))
t.add(TALB(encoding=0, text="Old album"))
t.add(TCON(encoding=0, text="Rock"))
t.save(sys.argv[1], v1=2, v2_version=3)
print("{}")
)",
          song);
  const char* otherEditor = R"(
import sys
from mutagen.id3 import ID3, TIT2
t = ID3(sys.argv[1])
t.add(TIT2(encoding=0, text="Their title"))
t.delall("TCON")
t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)";
  frame->LoadFile(song);
  mutagen(otherEditor, song);
  combo("AlbumComboBox")->ChangeText(QStringLiteral("My album"));
  apply();
  const QJsonObject after = framesOf(song);
  EXPECT_EQ(textOf(after, "TALB"), QStringLiteral("My album"));
  EXPECT_EQ(textOf(after, "TIT2"), QStringLiteral("Their title"));
  EXPECT_EQ(textOf(after, "TCON"), QStringLiteral("(absent)"));

  // Typing, then another save, then the reload: both show.
  combo("ArtistCombobox")->ChangeText(QStringLiteral("Typed artist"));
  mutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2
t = ID3(sys.argv[1])
t.add(TIT2(encoding=0, text="Later title"))
t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)",
          song);
  frame->ReloadFile();
  EXPECT_EQ(combo("TitleComboBox")->currentText(), QStringLiteral("Later title"));
  EXPECT_FALSE(combo("TitleComboBox")->State());
  EXPECT_EQ(combo("ArtistCombobox")->currentText(), QStringLiteral("Typed artist"));
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(frame->ChangedFields(), TQuickTagFields(TQuickTagField::Artist));
}

}  // namespace
