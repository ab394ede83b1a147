// The commits of cached tags into real audio files: whichever way a tag goes in, the audio
// after it stays byte for byte the same, and a commit that cannot be completed leaves the
// file as it was.
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mp3object_testing.h"
#include "support/file_mode.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"

using namespace mp3test;

namespace {

const QString kFixture = QStringLiteral("cbr_mpeg1_l3.mp3");

const char* titleScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({"title": str(t["TIT2"]) if "TIT2" in t else None, "version": t.version[1]}))
)";

class CachedTagCommit : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  QByteArray audio = readAll(streamFixture(kFixture));

  // A copy of the fixture whose ID3v2 tag holds `title`; returns the tag's total size.
  qint64 tagged(const QString& path, const QString& title) {
    copyFixture(dir, kFixture, QFileInfo(path).fileName());
    const QString cache = dir.filePath("start.ID32");
    const qint64 size = writeTitleCache(cache, title);
    TMP3Object obj(true);
    EXPECT_TRUE(obj.WriteLargerCachedTag(path, cache, -1, size, 0));
    return size;
  }

  void expectAudioAfterTag(const QString& path) {
    const QByteArray bytes = readAll(path);
    const qint64 tag = tagSizeOf(bytes);
    ASSERT_GT(tag, 0);
    EXPECT_EQ(sha(bytes.mid(tag)), sha(audio)) << "audio after the tag changed";
  }

  void expectPeerTitle(const QString& path, const QString& title) {
    if (!peer::haveMutagen()) return;
    const auto doc = peer::runMutagen(titleScript, {path});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->object()["title"].toString(), title);
  }

  QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files); }
};

// The smaller-tag commit: in place while the freed room is at most the wanted padding,
// else a rewrite with exactly that padding.
TEST_F(CachedTagCommit, SmallerTagInPlaceOrRewrittenByFreedRoom) {
  struct Case {
    const char* name;
    int newTitleLength;
    qint64 paddingDelta;  // padding relative to the freed room
    bool inPlace;
  };
  const Case cases[] = {
      {"freed room below padding", 50, +100, true},
      {"freed room equal to padding", 50, 0, true},
      {"freed room one byte over padding", 50, -1, false},
      {"much smaller, no padding", 3, -1000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("song.mp3");
    const qint64 oldSize = tagged(path, QString(400, u'a'));
    const QString cache = dir.filePath("new.ID32");
    const QString title = QString(c.newTitleLength, u'b');
    const qint64 cachedSize = writeTitleCache(cache, title);
    const qint64 freed = oldSize - cachedSize;
    const qint64 padding = qMax<qint64>(0, freed + c.paddingDelta);

    TMP3Object obj(true);
    ASSERT_TRUE(obj.WriteSmallerCachedTag(path, cache, oldSize, cachedSize, padding));

    const QByteArray bytes = readAll(path);
    const QByteArray cached = readAll(cache);
    if (c.inPlace) {
      EXPECT_EQ(tagSizeOf(bytes), oldSize);
      EXPECT_EQ(bytes.size(), oldSize + audio.size());
    } else {
      EXPECT_EQ(tagSizeOf(bytes), cachedSize + padding);
    }
    // A fresh header (no flags), the cached frames, then zero padding up to the tag's end.
    EXPECT_EQ(bytes[5], char(0));
    EXPECT_EQ(bytes.mid(10, cachedSize - 10), cached.mid(10));
    EXPECT_EQ(bytes.mid(cachedSize, tagSizeOf(bytes) - cachedSize), QByteArray(tagSizeOf(bytes) - cachedSize, 0));
    expectAudioAfterTag(path);
    expectPeerTitle(path, title);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(CachedTagCommit, EqualAndLargerTagsAndAFileWithoutTag) {
  const QString path = dir.filePath("song.mp3");
  const qint64 oldSize = tagged(path, QStringLiteral("First title"));
  const QString cache = dir.filePath("new.ID32");

  // Equal: in place, the cached bytes exactly.
  const qint64 same = writeTitleCache(cache, QStringLiteral("Other title"));
  ASSERT_EQ(same, oldSize);
  TMP3Object equal(true);
  ASSERT_TRUE(equal.WriteSameSizeCachedTag(path, cache, same));
  EXPECT_EQ(readAll(path).left(same), readAll(cache));
  expectAudioAfterTag(path);
  expectPeerTitle(path, QStringLiteral("Other title"));

  // Larger: rewritten with the configured padding.
  const QString longTitle = QString::fromUtf8("Ein viel längerer Titel – Ж");
  const qint64 larger = writeTitleCache(cache, longTitle);
  ASSERT_GT(larger, same);
  TMP3Object grow(true);
  ASSERT_TRUE(grow.WriteLargerCachedTag(path, cache, same, larger, 2048));
  EXPECT_EQ(tagSizeOf(readAll(path)), larger + 2048);
  expectAudioAfterTag(path);
  expectPeerTitle(path, longTitle);

  // A file without a tag gets one in front of its first byte.
  const QString bare = copyFixture(dir, kFixture, "bare.mp3");
  TMP3Object front(false);
  const qint64 v23 = writeTitleCache(cache, QStringLiteral("Front"), false);
  ASSERT_TRUE(front.WriteLargerCachedTag(bare, cache, -1, v23, 100));
  EXPECT_EQ(readAll(bare).at(3), char(3)) << "committed with the version it was written in";
  expectAudioAfterTag(bare);
  expectPeerTitle(bare, QStringLiteral("Front"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

// A cached tag without frames removes the ID3v2 tag; a size that does not match the
// file's present tag is refused without touching it.
TEST_F(CachedTagCommit, EmptyTagRemovesTheTagAndStaleSizesAreRefused) {
  const QString path = dir.filePath("song.mp3");
  const qint64 oldSize = tagged(path, QStringLiteral("Title"));
  const QString cache = dir.filePath("empty.ID32");
  TMP3Object empty;
  ASSERT_TRUE(empty.SaveID32(cache));
  EXPECT_EQ(QFileInfo(cache).size(), 0);

  const QByteArray before = readAll(path);
  const qint64 wrongSizes[] = {oldSize + 1, oldSize - 1, -1, before.size() + 100};
  for (qint64 wrong : wrongSizes) {
    TMP3Object obj;
    EXPECT_FALSE(obj.WriteSmallerCachedTag(path, cache, wrong, -1, 0)) << wrong;
    EXPECT_FALSE(obj.WriteLargerCachedTag(path, cache, wrong, -1, 0)) << wrong;
    EXPECT_EQ(readAll(path), before);
  }
  TMP3Object obj;
  ASSERT_TRUE(obj.WriteSmallerCachedTag(path, cache, oldSize, obj.GetTagSizeOfFile(cache), 0));
  EXPECT_EQ(readAll(path), audio);
}

TEST_F(CachedTagCommit, ID3v1IsAppendedOnceThenReplaced) {
  const QString path = copyFixture(dir, kFixture, "song.mp3");
  const QString cache = dir.filePath("tag.ID31");
  for (const char* title : {"First", "Second"}) {
    TMP3Object tag;
    tag.SetID3v1Title(QString::fromLatin1(title));
    tag.SetID3v1TrackNumber(7, true);
    ASSERT_TRUE(tag.SaveID31(cache));
    TMP3Object obj;
    ASSERT_TRUE(obj.WriteCachedID3v1Tag(path, cache));
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.left(audio.size()), audio);
    EXPECT_EQ(bytes.mid(audio.size() + 3, qstrlen(title)), QByteArray(title));
  }
  TMP3Object read;
  read.LoadFromFile(path);
  EXPECT_EQ(read.GetID3v1Track(), 7);
}

TEST_F(CachedTagCommit, Lyrics3GoesBeforeID3v1AndShrinksByRewrite) {
  const QString path = copyFixture(dir, kFixture, "song.mp3");
  TMP3Object v1;
  v1.SetID3v1Title("T");
  ASSERT_TRUE(v1.SaveID31(dir.filePath("t.ID31")));
  ASSERT_TRUE(TMP3Object().WriteCachedID3v1Tag(path, dir.filePath("t.ID31")));
  const QByteArray id3v1 = readAll(path).right(128);

  for (const QString& lyrics : {QString(300, u'x'), QStringLiteral("short")}) {
    TMP3Object l3;
    l3.AddLyrics3LyricsLine(lyrics);
    const QString cache = dir.filePath("song.L3");
    ASSERT_TRUE(l3.SaveLyrics3(cache));
    TMP3Object obj;
    ASSERT_TRUE(obj.WriteCachedLyrics3Tag(path, cache));
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.size(), audio.size() + readAll(cache).size() + 128);
    EXPECT_EQ(bytes.left(audio.size()), audio);
    EXPECT_EQ(bytes.mid(audio.size(), readAll(cache).size()), readAll(cache));
    EXPECT_EQ(bytes.right(128), id3v1);
    TMP3Object back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.GetLyrics3Lyrics(), lyrics);
    EXPECT_EQ(back.GetFileTagTypes(), 1 + 4);
  }
}

// The writer is cut short by the file system part-way through a rewrite: the original
// stays as it was, the failure is reported, and no temporary file is left behind.
TEST_F(CachedTagCommit, RewriteCutShortLeavesTheOriginal) {
  const QString path = dir.filePath("song.mp3");
  const qint64 oldSize = tagged(path, QStringLiteral("Title"));
  const QString cache = dir.filePath("new.ID32");
  const qint64 larger = writeTitleCache(cache, QString(600, u'z'));
  const QByteArray before = readAll(path);
  const QStringList filesBefore = filesInDir();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small {};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 3000;  // well inside the new file
    setrlimit(RLIMIT_FSIZE, &small);
    TMP3Object obj(true);
    const bool ok = obj.WriteLargerCachedTag(path, cache, oldSize, larger, 2048);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the cut-short rewrite reported success";
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(filesInDir(), filesBefore);
}

TEST_F(CachedTagCommit, FreeSpaceQuestionDecidesAndCancelLeavesTheFile) {
  struct Case {
    qint64 available;
    qint64 required;
    platform::MsgButton answer;  // None: no question expected
    quint8 result;
  };
  constexpr qint64 MB = 1024 * 1024;
  const QString path = dir.filePath("song.mp3");
  const qint64 oldSize = tagged(path, QStringLiteral("Title"));
  static qint64 available = 0;
  TMP3Object::SetFreeSpaceProbe([](const QString&) { return available; });
  const Case cases[] = {
      {6 * MB, 9 * MB, platform::Cancel, FreeSpaceCancel},
      {6 * MB, 9 * MB, platform::Abort, FreeSpaceAbort},
      {6 * MB, 9 * MB, platform::Retry, FreeSpaceRetry},
      {6 * MB, 9 * MB, platform::None, FreeSpaceCancel},  // closed without a button
      {20 * MB, 9 * MB, platform::None, FreeSpaceOK},
      {4 * MB, 1 * MB, platform::Cancel, FreeSpaceCancel},
  };
  for (const Case& c : cases) {
    available = c.available;
    dialogs.shown.clear();
    dialogs.answers = {c.answer};
    EXPECT_EQ(TMP3Object::CheckFreeDiskSpace(dir.filePath("x.mp3"), c.required), c.result);
    EXPECT_EQ(dialogs.shown.size(), c.result == FreeSpaceOK ? 0 : 1);
  }

  // A rewrite given up at the question leaves the file alone.
  const QString cache = dir.filePath("new.ID32");
  const qint64 larger = writeTitleCache(cache, QString(600, u'z'));
  const QByteArray before = readAll(path);
  available = 1 * MB;
  dialogs.answers = {platform::Retry, platform::Cancel};
  TMP3Object obj(true);
  EXPECT_FALSE(obj.WriteLargerCachedTag(path, cache, oldSize, larger, 2048));
  EXPECT_EQ(readAll(path), before);
  TMP3Object::SetFreeSpaceProbe(nullptr);
}

// A load with audio followed by a save writes the same audio with the chosen tags, keeps a
// read-only file read-only, and refuses one unless the override is set.
TEST_F(CachedTagCommit, SaveFileAndWipeTagsKeepTheAudio) {
  const QString path = copyFixture(dir, kFixture, "song.mp3");
  TMP3Object none;
  none.LoadFromFile(path);
  EXPECT_FALSE(none.SaveFile(path, true, true, true));
  EXPECT_EQ(dialogs.shown.value(0), QStringLiteral("Hey.. No MPEG data!"));

  TMP3Object obj(true);
  ASSERT_TRUE(obj.LoadWithAudioData(path));
  obj.SetArtist(QStringLiteral("Artist"));
  obj.ID3v1Tag->Present = true;
  obj.SetID3v1Artist(QStringLiteral("Artist"));
  ASSERT_TRUE(obj.SaveFile(path, true, true, false));
  QByteArray bytes = readAll(path);
  EXPECT_EQ(bytes.mid(tagSizeOf(bytes), audio.size()), audio);
  EXPECT_EQ(bytes.size(), tagSizeOf(bytes) + audio.size() + 128);

  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
  const unsigned readOnlyMode = modeOf(path);
  TMP3Object refused(true, false, false);
  EXPECT_FALSE(refused.WipeTags(path, false, true, false));
  EXPECT_EQ(readAll(path), bytes);

  TMP3Object wipe(true, false, true);
  ASSERT_TRUE(wipe.WipeTags(path, false, true, false));
  bytes = readAll(path);
  EXPECT_EQ(bytes.size(), tagSizeOf(bytes) + audio.size());
  EXPECT_EQ(bytes.mid(tagSizeOf(bytes)), audio);
  EXPECT_EQ(modeOf(path), readOnlyMode);
}

TEST_F(CachedTagCommit, LoadsMeasureTheFileAndDetectTags) {
  const QString path = dir.filePath("song.mp3");
  const qint64 tag = tagged(path, QStringLiteral("Title"));
  TMP3Object v1;
  v1.SetID3v1Title("x");
  ASSERT_TRUE(v1.SaveID31(dir.filePath("t.ID31")));
  ASSERT_TRUE(TMP3Object().WriteCachedID3v1Tag(path, dir.filePath("t.ID31")));

  EXPECT_EQ(TMP3Object::DetectTags(path), 1 + 2);
  TMP3Object headerOnly;
  headerOnly.LoadFromFile(path, false, false, false, false);
  EXPECT_EQ(headerOnly.AudioStart, tag);
  EXPECT_EQ(headerOnly.GetFileTagTypes(), 1 + 2);
  EXPECT_EQ(headerOnly.GetTagTypes(), 2) << "the ID3v1 tag was not read";

  TMP3Object full;
  ASSERT_TRUE(full.LoadWithAudioData(path));
  EXPECT_EQ(full.AudioSize, audio.size());
  EXPECT_EQ(full.AudioData, audio);

  // A file that is all tag has no audio to hold: the load says so and holds nothing.
  const QString tagOnly = dir.filePath("tagonly.mp3");
  ASSERT_TRUE(QFile::copy(dir.filePath("start.ID32"), tagOnly));
  dialogs.shown.clear();
  TMP3Object empty;
  EXPECT_FALSE(empty.LoadWithAudioData(tagOnly));
  EXPECT_FALSE(empty.AudioLoaded);
  EXPECT_EQ(empty.AudioDataSize, -1);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0], QStringLiteral("MP3Object: The file holds no audio data, only tags:\r") + tagOnly);

  // An unknown extension reads as MPEG.
  const QString odd = copyFixture(dir, kFixture, "song.xyz");
  TMP3Object unknown;
  unknown.LoadFromFile(odd);
  EXPECT_EQ(unknown.FileKind, TMP3Object::KindMPEG);
  EXPECT_GT(unknown.GetBitrate(), 0);
}

// A header whose size claims more than the file holds is no tag: nothing is read past the
// end, and a rewrite keeps every byte as audio.
TEST_F(CachedTagCommit, OversizedTagHeaderIsNoTag) {
  const QString path = dir.filePath("broken.mp3");
  QByteArray bytes = QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + audio;
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  for (bool headerOnly : {false, true}) {
    TMP3Object obj;
    obj.LoadFromFile(path, true, !headerOnly, true, true);
    EXPECT_FALSE(obj.HasID3v2Tag());
    EXPECT_EQ(obj.AudioStart, 0);
    EXPECT_EQ(obj.AudioSize, bytes.size());
  }
}

}  // namespace
