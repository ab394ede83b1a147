// What a load followed by a save must not do: show or write the tags of a file loaded
// before, report success when a tag could not be written, blame memory for a file without
// audio, or write an Ogg file the user may not write. And where the stream information of
// files that other programs tagged lies: as ffprobe finds it.
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/file_mode.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"
#include "tags/MPEGAudioTypeUnit.h"
#include "tags/OggVorbisAudioTypeUnit.h"

using namespace mp3test;

namespace {

const QString kAudioFixture = QStringLiteral("cbr_mpeg1_l3.mp3");

QString searchFixture(const QString& name) { return QStringLiteral(VANTOR_TEST_DATA "/search/") + name; }

// The ids of the frames mutagen sees in a file, sorted.
const char* frameIdsScript = R"(
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    print(json.dumps(sorted(ID3(sys.argv[1]).keys())))
except ID3NoHeaderError:
    print(json.dumps([]))
)";

QStringList mutagenFrameKeys(const QString& path) {
  EXPECT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh installs it)";
  const auto doc = peer::runMutagen(frameIdsScript, {path});
  QStringList keys;
  if (doc)
    for (const QJsonValue& v : doc->array()) keys << v.toString();
  return keys;
}

class SavePath : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  QByteArray audio = readAll(streamFixture(kAudioFixture));

  // A copy of the audio with an ID3v2 title, an ID3v1 tag and a Lyrics3 tag of file A.
  QString fileA() {
    const QString path = copyFixture(dir, kAudioFixture, QStringLiteral("a.mp3"));
    TMP3Object a(true);
    EXPECT_TRUE(a.LoadWithAudioData(path));
    a.SetTitle(QStringLiteral("Title of A"));
    a.ID3v1Tag->Present = true;
    a.SetID3v1Title(QStringLiteral("V1 of A"));
    a.SetLyrics3Author(QStringLiteral("Author of A"));
    EXPECT_TRUE(a.SaveFile(path, true, true, true));
    return path;
  }
};

// Loading file B into an object that held file A leaves nothing of A to show or to save,
// whichever load is used.
TEST_F(SavePath, ALoadResetsEverythingOfThePreviousFile) {
  const QString a = fileA();
  const QString b = copyFixture(dir, kAudioFixture, QStringLiteral("b.mp3"));
  const QByteArray bytesOfB = readAll(b);
  using Load = bool (TMP3Object::*)(const QString&, bool, bool, bool, bool);
  for (const Load load : {Load(&TMP3Object::LoadFromFile), Load(&TMP3Object::QuickLoadFromFile)}) {
    TMP3Object obj(true);
    ASSERT_TRUE(obj.LoadWithAudioData(a));
    ASSERT_EQ(obj.GetTitle(), QStringLiteral("Title of A"));
    ASSERT_EQ(obj.GetLyrics3Author(), QStringLiteral("Author of A"));
    (obj.*load)(b, true, true, true, true);
    EXPECT_EQ(obj.GetTitle(), QString());
    EXPECT_EQ(obj.GetID3v1Title(), QString());
    EXPECT_EQ(obj.GetLyrics3Author(), QString());
    EXPECT_EQ(obj.TagBits, 0);
    EXPECT_FALSE(obj.HasLoadErrors());
    // A's audio is gone with A: a save of B without B's own audio is refused.
    dialogs.shown.clear();
    EXPECT_FALSE(obj.SaveFile(b, true, true, true));
    EXPECT_EQ(dialogs.shown.value(0), QStringLiteral("Hey.. No MPEG data!"));
    EXPECT_EQ(readAll(b), bytesOfB);
  }

  TMP3Object obj(true);
  ASSERT_TRUE(obj.LoadWithAudioData(a));
  ASSERT_TRUE(obj.LoadWithAudioData(b));
  ASSERT_TRUE(obj.SaveFile(b, false, true, true));
  EXPECT_EQ(readAll(b), audio) << "B was written with nothing of A";
  EXPECT_EQ(mutagenFrameKeys(b), QStringList());
}

// A Lyrics3 tag that cannot be written (a lyrics line grows past the 99,999 bytes a field
// holds) fails the save and the wipe, and the file keeps the tag it has.
TEST_F(SavePath, UnwritableLyrics3FailsTheRewriteAndKeepsTheFile) {
  const QString path = copyFixture(dir, kAudioFixture, QStringLiteral("song.mp3"));
  // A stored lyrics body of 99,999 bytes without a line end: written back, every line ends
  // in a line break, two bytes more than a field holds.
  const QByteArray body(99999, 'a');
  const QByteArray fields = "IND00002" "10" "LYR99999" + body;
  const QByteArray tag = "LYRICSBEGIN" + fields + QByteArray::number(11 + fields.size()).rightJustified(6, '0') +
                         "LYRICS200";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(tag);
  }
  const QByteArray before = readAll(path);

  TMP3Object obj(true);
  ASSERT_TRUE(obj.LoadWithAudioData(path));
  ASSERT_TRUE(obj.HasLyrics3Tag());
  obj.SetTitle(QStringLiteral("New"));
  EXPECT_FALSE(obj.SaveFile(path, false, true, true));
  EXPECT_EQ(readAll(path), before);
  EXPECT_FALSE(TMP3Object(true).WipeTags(path, false, false, true));
  EXPECT_EQ(readAll(path), before);
  // Without the Lyrics3 tag the same save goes through.
  EXPECT_TRUE(obj.SaveFile(path, false, true, false));
}

// A file of tags and no audio is reported as such, not as a lack of memory.
TEST_F(SavePath, FileWithoutAudioSaysSo) {
  const QString path = dir.filePath(QStringLiteral("tags-only.mp3"));
  {
    TMP3Object tag(true);
    tag.SetTitle(QStringLiteral("Only a tag"));
    ASSERT_TRUE(tag.SaveID32(path));
  }
  const QByteArray before = readAll(path);
  TMP3Object obj(true);
  EXPECT_FALSE(obj.LoadWithAudioData(path));
  EXPECT_FALSE(obj.AudioLoaded);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("no audio data"))) << dialogs.shown[0].toStdString();
  EXPECT_FALSE(dialogs.shown[0].contains(QStringLiteral("memory")));
  dialogs.shown.clear();
  EXPECT_FALSE(TMP3Object(true).WipeTags(path, false, false, false));
  EXPECT_EQ(readAll(path), before);
}

// Files with a second tag, junk or an ID3v2.2 tag before the audio: sample rate, bit rate
// and duration are what ffprobe finds, and the first frame is where the audio starts.
TEST(StreamSearch, FindsTheAudioWhereFfprobeDoes) {
  const QByteArray audio = readAll(streamFixture(kAudioFixture));
  for (const char* name : {"two_tags.mp3", "junk_before_audio.mp3", "v22_long_tag.mp3"}) {
    SCOPED_TRACE(name);
    const QString path = searchFixture(QLatin1String(name));
    const QByteArray bytes = readAll(path);
    const qint64 audioStart = bytes.indexOf(audio);
    ASSERT_GT(audioStart, 4614) << "the fixture puts the audio past the first search window";

    TMP3Object obj(true);
    obj.LoadFromFile(path);
    EXPECT_EQ(obj.StreamReader->GetFirstFramePosition(), audioStart);
    const auto ff = probeWithFfprobe(path);
    ASSERT_TRUE(ff) << "ffprobe is needed (package ffmpeg, scripts/setup.sh)";
    EXPECT_EQ(obj.GetFrequency(), ff->sampleRate);
    EXPECT_EQ(obj.GetBitrate() * 1000, ff->streamBitRate);
    EXPECT_NEAR(obj.StreamReader->GetDuration(), ff->duration, 0.001);
  }
}

// The frame search starts where the audio does, behind the tag's body and its 10-byte
// header: the tag's last ten bytes, though they look like a frame with empty side
// information, are not taken for the first frame.
TEST(StreamSearch, StartsBehindTheWholeTag) {
  const QByteArray audio = readAll(streamFixture(kAudioFixture));
  const QByteArray fakeFrame = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(6, '\0');
  QByteArray bytes = QByteArray(20, 'T') + fakeFrame + audio;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TMPEGAudioType reader;
  reader.ReadFromStream(buffer, 20, false, QString());  // a 30-byte tag: 20 after its header
  EXPECT_EQ(reader.GetFirstFramePosition(), 30);
  EXPECT_NEAR(reader.GetDuration(), audio.size() * 8.0 / 128000, 1e-9);
}

// Ogg comments as other taggers store them: the first of two values is shown, an edited
// field keeps its name's case, and nothing else changes (checked with vorbiscomment and
// ogginfo).
TEST_F(SavePath, OggCommentsKeepTheirNamesAndOrder) {
  const QString path = dir.filePath(QStringLiteral("song.ogg"));
  ASSERT_TRUE(QFile::copy(searchFixture(QStringLiteral("two_artists.ogg")), path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

  TMP3Object obj(true);
  obj.LoadFromFile(path);
  TOggVorbisAudioType* ogg = obj.OggReader();
  ASSERT_TRUE(ogg);
  EXPECT_EQ(ogg->Fields.Artist, QStringLiteral("First artist"));
  EXPECT_EQ(ogg->Fields.Album, QStringLiteral("Lower-case name"));
  ogg->Fields.Title = QStringLiteral("New title");
  ogg->Fields.Album = QStringLiteral("New album");
  ASSERT_TRUE(ogg->WriteComments(path));

  const auto list = runTool(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), path});
  ASSERT_TRUE(list && list->exitCode == 0) << "vorbiscomment is needed (vorbis-tools, scripts/setup.sh)";
  EXPECT_EQ(list->output.trimmed().split(QLatin1Char('\n')),
            QStringList({QStringLiteral("TITLE=New title"), QStringLiteral("ARTIST=First artist"),
                         QStringLiteral("ARTIST=Second artist"), QStringLiteral("album=New album")}));
  const auto info = runTool(QStringLiteral("ogginfo"), {path});
  ASSERT_TRUE(info) << "ogginfo is needed (vorbis-tools, scripts/setup.sh)";
  EXPECT_EQ(info->exitCode, 0) << info->output.toStdString();
}

// The Ogg writes follow the read-only rule of the MPEG writes: refused with a message
// unless the override is set; with it, the file is written and its mode restored.
TEST_F(SavePath, OggWritesHonourTheReadOnlyRule) {
  const QString path = dir.filePath(QStringLiteral("song.ogg"));
  ASSERT_TRUE(QFile::copy(searchFixture(QStringLiteral("two_artists.ogg")), path));
  const QString tagFile = dir.filePath(QStringLiteral("title.ID32"));
  writeTitleCache(tagFile, QStringLiteral("From the tag"));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
  const unsigned readOnly = modeOf(path);
  const QByteArray before = readAll(path);

  for (const bool wipe : {false, true}) {
    SCOPED_TRACE(wipe ? "wipe" : "save");
    dialogs.shown.clear();
    TMP3Object refused(true, false, false);
    refused.LoadFromFile(path);
    EXPECT_FALSE(wipe ? refused.WipeOggComments(path, QString()) : refused.SaveOggComments(path, tagFile, QString()));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(modeOf(path), readOnly);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Couldn't save file:")));
  }

  TMP3Object allowed(true, false, true);
  allowed.LoadFromFile(path);
  ASSERT_TRUE(allowed.SaveOggComments(path, tagFile, QString()));
  EXPECT_EQ(modeOf(path), readOnly);
  TMP3Object again(true);
  again.LoadFromFile(path);
  ASSERT_TRUE(again.OggReader());
  EXPECT_EQ(again.OggReader()->Fields.Title, QStringLiteral("From the tag"));
  ASSERT_TRUE(allowed.WipeOggComments(path, QString()));
  EXPECT_EQ(modeOf(path), readOnly);
}

}  // namespace
