// Files tagged by other programs survive every save. One row per fixture of tests/data
// (interop/ made by make_fixtures.py there; search/ the files whose audio lies behind a
// second tag, junk or an ID3v2.2 tag, and Ogg comments as other taggers store them): each
// is loaded and saved without a change, and loaded and saved with a new title, both by a
// whole-file rewrite and through a tag cache file as the editors commit (Ogg files: by the
// comment rewrite); after each, python3-mutagen sees every frame or comment it saw before
// with the same values (apart from the title set), the audio bytes are unchanged, and for
// ID3v2.3 id3lib's `id3v2 -l` lists the same frames. A second save of the saved file is
// byte for byte the first.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QFileInfo>
#include <QJsonObject>
#include <QtEndian>
#include <QTemporaryDir>

#include "mp3object_testing.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"
#include "tags/OggVorbisAudioTypeUnit.h"

using namespace mp3test;

namespace {

enum class Format { ID3v2, Ogg };

struct InteropRow {
  const char* file;   // under tests/data
  Format format;
  bool writeV24;      // the ID3v2 version every save of the row writes
  const char* notes;  // what the fixture shows
};

const InteropRow rows[] = {
    {"interop/v23_mutagen.mp3", Format::ID3v2, false,
     "ID3v2.3 by mutagen: TYER/TDAT/TIME, (17)Rock, TBPM 12.5, COMM and USLT without description, "
     "USLT with bare line feeds, picture, POPM, PRIV"},
    {"interop/v23_id3v2tool.mp3", Format::ID3v2, false, "ID3v2.3 by id3lib: genre reference, comment without language"},
    {"interop/v24_mutagen.mp3", Format::ID3v2, true, "ID3v2.4 by mutagen: two values in TPE1 and TCON, numeric genre, year 0000, UTF-16"},
    {"interop/v24_plain_sizes.mp3", Format::ID3v2, true, "ID3v2.4 with plain frame sizes and a frame longer than 127 bytes"},
    {"interop/v22_tag.mp3", Format::ID3v2, true, "ID3v2.2: three-letter ids, (3)Dance, COM, ULT, PIC with JPG"},
    {"interop/v24_ext_flag_missing.mp3", Format::ID3v2, true, "ID3v2.4 flagging an extended header that is not there"},
    {"interop/v24_odd_frames.mp3", Format::ID3v2, true,
     "ID3v2.4: TPE1 twice, TDRL 12-01, a time part that is not digits, USLT language of NULs, "
     "U+FEFF and U+FFFE inside UTF-16 text"},
    {"interop/v23_repeated_dates.mp3", Format::ID3v2, false,
     "ID3v2.3: TYER twice, each with its TDAT, the first with its TIME; a grouped TYER copy; TRDA twice"},
    {"interop/v23_v24_frames.mp3", Format::ID3v2, false,
     "ID3v2.3 by mutagen with frames of ID3v2.4, as taggers write them there: TSOP, TSOA, TSOT, TMOO, TDRL, TDOR "
     "beside TORY, TDEN, TDTG, TSST, TPRO, TIPL"},
    {"search/two_tags.mp3", Format::ID3v2, false, "ID3v2.3, then a second ID3v2.4 tag before the audio"},
    {"search/junk_before_audio.mp3", Format::ID3v2, false, "ID3v2.3, then 10,000 bytes of junk before the audio"},
    {"search/v22_long_tag.mp3", Format::ID3v2, true, "ID3v2.2 whose picture puts the audio past 4,614 bytes"},
    {"search/two_artists.ogg", Format::Ogg, false, "Ogg: ARTIST twice, TITLE= in upper case, album= in lower case"},
};

const QString newTitle = QStringLiteral("Set Title");

QString fixturePath(const char* file) { return QStringLiteral(VANTOR_TEST_DATA "/") + QLatin1String(file); }

// The file's bytes after its ID3v2 tag: the audio and whatever trails it.
QByteArray afterTag(const QByteArray& bytes) { return bytes.mid(qMax<qint64>(0, tagSizeOf(bytes))); }

// An Ogg file's pages from the first that ends audio (a granule position other than 0, which
// the header pages carry) to the end, as stored.
QByteArray oggAudioPages(const QByteArray& bytes) {
  qint64 pos = 0;
  while (pos + 27 <= bytes.size() && bytes.mid(pos, 4) == "OggS") {
    const quint64 granule = qFromLittleEndian<quint64>(bytes.constData() + pos + 6);
    if (granule != 0) return bytes.mid(pos);
    const int segments = quint8(bytes[pos + 26]);
    qint64 body = 0;
    for (int i = 0; i < segments && pos + 27 + i < bytes.size(); ++i) body += quint8(bytes[pos + 27 + i]);
    pos += 27 + segments + body;
  }
  return {};
}

QByteArray audioOf(Format format, const QByteArray& bytes) {
  return format == Format::Ogg ? oggAudioPages(bytes) : afterTag(bytes);
}

std::string jsonText(const QJsonValue& value) {
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// What mutagen sees: the ID3v2 frames, or an Ogg file's comments, by name.
QJsonObject mutagenFrames(Format format, const QString& path) {
  const auto doc =
      peer::runMutagen(format == Format::Ogg ? peer::oggCommentDumpScript : peer::frameDumpScript, {path});
  return doc ? doc->object()["frames"].toObject() : QJsonObject();
}

// Loads the file with its audio, sets the title when asked, and rewrites the whole file.
bool rewriteFile(const QString& path, bool writeV24, bool setTitle) {
  TMP3Object file(writeV24);
  if (!file.LoadWithAudioData(path)) return false;
  if (setTitle) file.SetTitle(newTitle);
  return file.SaveFile(path, file.HasID3v1Tag(), true, file.HasLyrics3Tag());
}

// Loads the file, sets the title when asked, writes the tag into a cache file and commits
// that into the file, as the editors do.
bool commitThroughCache(const QString& path, bool writeV24, bool setTitle) {
  TMP3Object file(writeV24);
  if (!file.LoadFromFile(path)) return false;
  if (setTitle) file.SetTitle(newTitle);
  const QString cache = path + QStringLiteral(".ID32");
  if (!file.SaveID32(cache)) return false;
  TMP3Object commit(writeV24);
  const qint64 oldSize = commit.GetTagSizeOfFile(path);
  const qint64 newSize = commit.GetTagSizeOfFile(cache);
  const qint64 padding = 64;
  if (newSize < oldSize) return commit.WriteSmallerCachedTag(path, cache, oldSize, newSize, padding);
  if (newSize == oldSize) return commit.WriteSameSizeCachedTag(path, cache, newSize);
  return commit.WriteLargerCachedTag(path, cache, oldSize, newSize, padding);
}

// Loads an Ogg file, sets the title when asked, and rewrites its comments.
bool rewriteComments(const QString& path, bool writeV24, bool setTitle) {
  TMP3Object file(writeV24);
  file.LoadFromFile(path);
  if (!file.OggReader()) return false;
  if (setTitle) file.SetOggTitle(newTitle);
  return file.OggReader()->WriteComments(path);
}

struct SaveRoute {
  const char* name;
  Format format;  // the files it saves
  bool (*save)(const QString& path, bool writeV24, bool setTitle);
};
const SaveRoute savePaths[] = {{"whole-file rewrite", Format::ID3v2, rewriteFile},
                              {"tag cache commit", Format::ID3v2, commitThroughCache},
                              {"comment rewrite", Format::Ogg, rewriteComments}};

TEST(InteropTable, OtherProgramsTagsSurviveEverySave) {
  ScriptedDialogs dialogs;
  for (const InteropRow& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.notes);
    const QString fixture = fixturePath(row.file);
    const QByteArray original = readAll(fixture);
    ASSERT_FALSE(original.isEmpty());
    ASSERT_FALSE(audioOf(row.format, original).isEmpty());
    const QJsonObject seen = mutagenFrames(row.format, fixture);
    ASSERT_FALSE(seen.isEmpty());
    // id3lib lists ID3v2.3 tags only.
    const bool checkID3lib = row.format == Format::ID3v2 && !row.writeV24;
    const QStringList listed = checkID3lib ? id3libFrames(fixture) : QStringList();
    const QString titleKey = row.format == Format::Ogg ? QStringLiteral("TITLE") : QStringLiteral("TIT2");

    for (const SaveRoute& savePath : savePaths) {
      if (savePath.format != row.format) continue;
      for (const bool setTitle : {false, true}) {
        SCOPED_TRACE(savePath.name);
        SCOPED_TRACE(setTitle ? "title set" : "saved unchanged");
        QTemporaryDir dir;
        const QString path = dir.filePath(QFileInfo(fixture).fileName());
        ASSERT_TRUE(QFile::copy(fixture, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(savePath.save(path, row.writeV24, setTitle));
        const QByteArray saved = readAll(path);
        EXPECT_EQ(audioOf(row.format, saved), audioOf(row.format, original))
            << "audio changed, or an old tag stayed in front of it";

        QJsonObject expected = seen;
        if (setTitle) expected[titleKey] = QJsonObject{{"text", QJsonArray{newTitle}}};
        const QJsonObject now = mutagenFrames(row.format, path);
        for (auto it = expected.begin(); it != expected.end(); ++it)
          EXPECT_EQ(jsonText(now.value(it.key())), jsonText(it.value())) << "frame " << it.key().toStdString();
        for (auto it = now.begin(); it != now.end(); ++it)
          EXPECT_TRUE(expected.contains(it.key())) << "new frame " << it.key().toStdString();

        if (checkID3lib) {
          QStringList expectedList = listed;
          if (setTitle) {
            expectedList.removeIf([](const QString& f) { return f.startsWith(QLatin1String("TIT2 ")); });
            expectedList << QStringLiteral("TIT2 (Title/songname/content description): ") + newTitle;
            expectedList.sort();
          }
          EXPECT_EQ(id3libFrames(path), expectedList);
        }

        // Saving the saved file again changes no byte.
        ASSERT_TRUE(savePath.save(path, row.writeV24, false));
        EXPECT_EQ(readAll(path), saved) << "the second save differs from the first";
      }
    }
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

}  // namespace
