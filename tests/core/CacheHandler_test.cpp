// The commit of cached tags on real MPEG files, one case per way a tag goes in. After each
// commit the audio bytes are unchanged and the tag reads back in python3-mutagen; a commit
// that does not go through leaves the file and its cache files as they were.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>
#include <memory>

#include "core/CacheHandler.h"
#include "core/ToolFileList.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/read_only.h"
#include "support/scripted_dialogs.h"
#include "tags/MP3Object.h"

namespace {

// This has to be a bare MPEG stream without tags: the tests compare all that lies between the
// written tags with the whole of this file.
const QString kFixture = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");

// Prints one JSON object. ID3() falls back to an ID3v1 tag when the file has no ID3v2 tag, so the
// same title check serves both kinds; with neither tag it raises and nothing is printed.
const char* peerScript = R"(
import sys, json
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
t = ID3(sys.argv[1])
m = MP3(sys.argv[1])
print(json.dumps({"title": str(t["TIT2"]) if "TIT2" in t else None,
                  "v1": t.version == (1, 1, 0) or t.version == (1, 0, 0),
                  "length": m.info.length}))
)";

// Length of the whole ID3v2 tag with its ten-byte header and its padding, or -1 when the bytes do
// not start with one. Bytes 6 to 9 hold the size with seven bits in each: 00 00 10 0A is 16 * 128
// + 10 = 2058, so the result is 2068.
qint64 tagSizeOf(const QByteArray& bytes) {
  if (!bytes.startsWith("ID3") || bytes.size() < 10) return -1;
  qint64 size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (quint8(bytes[i]) & 0x7F);
  return size + 10;
}

// Each test gets a folder of its own with a fresh copy of the fixture as song.mp3, and writes the
// cache files it needs beside it. Commit takes the paths of both cache files; an empty path means
// that there is no tag of that kind to write.
class CacheCommit : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  const QByteArray audio = readFileBytes(kFixture);
  const QString song = dir.filePath("song.mp3");
  const QString v2cache = dir.filePath("{A}.ID32");
  const QString v1cache = dir.filePath("{A}.ID31");

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    writeFile(song, audio);
  }
  // The probe is static, so one set by a test would stay in force for the tests that run after it.
  void TearDown() override { TMP3Object::SetFreeSpaceProbe(nullptr); }

  static TCacheHandler handler(qint32 padding, bool override = false, TCacheHandler::ReleaseFileHook release = {}) {
    TCacheHandler h(padding, override, true, std::move(release));
    // The wait hook does nothing, so a commit that waits costs the test no time.
    h.SetWait([] {});
    return h;
  }

  // Returns the length of the cache file, which the tests take as the size of the tag before
  // padding: after a rewrite the song must hold a tag of this length plus the padding.
  qint64 cacheTitle(const QString& title) {
    TMP3Object tag(true);
    tag.SetTitle(title);
    EXPECT_TRUE(tag.SaveID32(v2cache));
    return QFileInfo(v2cache).size();
  }
  void cacheID3v1(const QString& title) {
    TMP3Object tag;
    tag.SetID3v1Title(title);
    EXPECT_TRUE(tag.SaveID31(v1cache));
  }
  // Puts a tag holding `title` with exactly `padding` bytes of padding in front of the audio.
  qint64 pretag(const QString& title, qint64 padding) {
    const qint64 size = cacheTitle(title);
    EXPECT_TRUE(TMP3Object(true).WriteLargerCachedTag(song, v2cache, -1, size, padding));
    // The cache file served only to get the old tag into the song. It goes, so that the commit
    // under test works from the cache file its own test writes.
    QFile::remove(v2cache);
    return size + padding;
  }

  // Without a result from the script this is an empty object: the title then reads as an empty
  // string and the length as 0, so the checks fail instead of crashing.
  QJsonObject peer() {
    const auto doc = peer::runMutagen(peerScript, {song});
    return doc ? doc->object() : QJsonObject();
  }
  // The audio after the ID3v2 tag (and before an ID3v1 tag) is the fixture, byte for byte.
  void expectAudioKept(bool withID3v1 = false) {
    QByteArray bytes = readFileBytes(song);
    if (withID3v1) {
      // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
      // failed.
      ASSERT_TRUE(bytes.right(128).startsWith("TAG"));
      bytes.chop(128);
    }
    // Without an ID3v2 tag tagSizeOf gives -1, which qMax turns into 0, so the comparison then
    // starts at the first byte.
    EXPECT_EQ(bytes.mid(qMax<qint64>(0, tagSizeOf(bytes))), audio) << "audio bytes changed";
    EXPECT_GT(peer()["length"].toDouble(), 0.5);
  }
};

// Every way an ID3v2 tag goes in: in place (smaller within the padding, same size), or by a
// rewrite with the configured padding, never below 2048 bytes.
TEST_F(CacheCommit, ID3v2TagGoesInPlaceOrByRewrite) {
  struct Case {
    const char* name;
    const char* oldTitle;  // nullptr: the file has no ID3v2 tag
    // Bytes of padding behind the old tag. They count as part of its size, so a new tag may grow
    // into them.
    qint64 oldPadding;
    int newTitleLength;
    qint32 padSetting;
    bool inPlace;
    qint64 expectedPadding;  // of a rewrite
  };
  // What decides for a smaller tag is the room it would leave. In the first case that is about
  // 2048 bytes, within the setting of 4096, so the tag goes in place. In the second it is about
  // 6000 against a setting of 2048, so the file is rewritten with 2048.
  const Case cases[] = {
      {"smaller, freed room within the padding", "a", 2048, 1, 4096, true, 0},
      {"smaller, freed room beyond the padding", "a", 6000, 1, 2048, false, 2048},
      {"same size", "abcdefghij", 0, 10, 2048, true, 0},
      {"larger", "a", 0, 500, 3000, false, 3000},
      {"no tag, a padding setting of 100 counts as 2048", nullptr, 0, 30, 100, false, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the bare fixture again, without the tag the case before it wrote.
    writeFile(song, audio);
    const qint64 oldSize = c.oldTitle ? pretag(QString::fromLatin1(c.oldTitle), c.oldPadding) : -1;
    const qint64 sizeBefore = QFileInfo(song).size();
    const QString title = QString(c.newTitleLength, QChar(u'é'));
    const qint64 cached = cacheTitle(title);
    // The same-size case needs ten ASCII letters and ten é to take equally many bytes, and the
    // other cases need sizes that differ. If a change of text encoding broke that, a case would
    // run down another path than its name says, so the test stops here.
    ASSERT_EQ(c.inPlace && c.oldPadding == 0, cached == oldSize);

    ASSERT_EQ(handler(c.padSetting).Commit(song, v2cache, QString()), CommitDone);

    const QByteArray bytes = readFileBytes(song);
    if (c.inPlace) {
      EXPECT_EQ(bytes.size(), sizeBefore) << "an in-place write keeps the file size";
      // The tag still fills its old room; what the new frames do not need is padding now.
      EXPECT_EQ(tagSizeOf(bytes), oldSize);
    } else {
      // For the last case this is the cached size plus 2048, although the setting was 100.
      EXPECT_EQ(tagSizeOf(bytes), cached + c.expectedPadding);
    }
    expectAudioKept();
    EXPECT_EQ(peer()["title"].toString(), title);
    EXPECT_FALSE(QFileInfo::exists(v2cache)) << "the cache file is deleted after the commit";
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(CacheCommit, ID3v1IsAppendedThenReplacedBesideTheID3v2Tag) {
  cacheID3v1(QStringLiteral("Appended"));
  ASSERT_EQ(handler(2048).Commit(song, QString(), v1cache), CommitDone);
  EXPECT_EQ(readFileBytes(song).size(), audio.size() + 128);
  EXPECT_EQ(peer()["title"].toString(), QStringLiteral("Appended")) << "the peer reads the ID3v1 tag";
  expectAudioKept(true);

  cacheTitle(QStringLiteral("Version two"));
  cacheID3v1(QStringLiteral("Replaced"));
  ASSERT_EQ(handler(2048).Commit(song, v2cache, v1cache), CommitDone);
  const QByteArray bytes = readFileBytes(song);
  EXPECT_EQ(bytes.size(), tagSizeOf(bytes) + audio.size() + 128) << "one ID3v1 tag, replaced";
  // In an ID3v1 tag the title follows directly on the three letters TAG. It is checked in the
  // bytes because the peer reports the ID3v2 title once both tags are there.
  EXPECT_TRUE(bytes.right(128).startsWith("TAGReplaced"));
  EXPECT_EQ(peer()["title"].toString(), QStringLiteral("Version two"));
  expectAudioKept(true);
  EXPECT_FALSE(QFileInfo::exists(v1cache));
  EXPECT_FALSE(QFileInfo::exists(v2cache));
}

// An editor's ID3v1 page left empty adds no tag to a file without one; a tag the file has
// is emptied as the page asks.
TEST_F(CacheCommit, AnEmptyID3v1TagIsNotAddedButReplacesOne) {
  const auto cacheEmptyID3v1 = [&] { EXPECT_TRUE(TMP3Object().SaveID31(v1cache)); };
  cacheEmptyID3v1();
  // Nothing is written, yet the commit counts as done and its cache file is deleted.
  ASSERT_EQ(handler(2048).Commit(song, QString(), v1cache), CommitDone);
  EXPECT_EQ(readFileBytes(song), audio);
  EXPECT_FALSE(QFileInfo::exists(v1cache));

  cacheID3v1(QStringLiteral("Present"));
  ASSERT_EQ(handler(2048).Commit(song, QString(), v1cache), CommitDone);
  cacheEmptyID3v1();
  ASSERT_EQ(handler(2048).Commit(song, QString(), v1cache), CommitDone);
  const QByteArray bytes = readFileBytes(song);
  EXPECT_EQ(bytes.size(), audio.size() + 128);
  // The tag is emptied, not removed: the file keeps its last 128 bytes, and the 30 bytes of the
  // title are zero.
  EXPECT_TRUE(bytes.right(128).startsWith(QByteArray("TAG") + QByteArray(30, '\0')));
}

TEST_F(CacheCommit, ReadOnlyFileIsWrittenOnlyWithTheOverrideAndStaysReadOnly) {
  cacheTitle(QStringLiteral("Protected"));
  const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(song, readOnly));

  // Without the override the write refuses, the file and the cache stay.
  EXPECT_EQ(handler(2048, false).Commit(song, v2cache, QString()), CommitWriteFailed);
  EXPECT_EQ(readFileBytes(song), audio);
  EXPECT_TRUE(QFileInfo::exists(v2cache));

  // Forgets what the refused commit may have shown, so that the check at the end concerns only the
  // commit with the override.
  dialogs.shown.clear();
  ASSERT_EQ(handler(2048, true).Commit(song, v2cache, QString()), CommitDone);
  EXPECT_EQ(peer()["title"].toString(), QStringLiteral("Protected"));
  expectAudioKept();
  // The User bits tell what the user running the test may do, not what is set on the file, so only
  // the bits of owner, group and others are compared.
  EXPECT_EQ(QFile::permissions(song) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(CacheCommit, ReadOnlyMarkThatCannotBeClearedEndsWithCode3) {
  cacheTitle(QStringLiteral("Protected"));
  ReadOnlyForTest locked(song);
  ASSERT_TRUE(locked.ok());
  if (::geteuid() != 0) GTEST_SKIP() << "only root's immutable mark defeats the override";
  // The override is on but cannot clear the mark, so the commit gives up after one message and
  // keeps the cached tag.
  EXPECT_EQ(handler(2048, true).Commit(song, v2cache, QString()), CommitReadOnly);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith("Cannot modify the tags for file: \r\n\r\n" + song));
  EXPECT_TRUE(QFileInfo::exists(v2cache));
}

// A file held elsewhere: Retry asks the player to let go and tries again; Cancel writes
// neither tag, says so and keeps the cache files.
TEST_F(CacheCommit, FileInUseRetryAfterReleaseOrCancel) {
  // Held by pointer so that the lock can be let go in the middle of the test, by hand or from the
  // release hook.
  auto held = std::make_unique<ReadOnlyForTest>(song);
  ASSERT_TRUE(held->ok());
  cacheTitle(QStringLiteral("After release"));
  cacheID3v1(QStringLiteral("v1"));

  dialogs.answers = {platform::Cancel};
  EXPECT_EQ(handler(2048).Commit(song, v2cache, v1cache), CommitAccessCancelled);
  // First the question that Cancel answers, then the message that the tag was not written.
  ASSERT_EQ(dialogs.shown.size(), 2);
  EXPECT_TRUE(dialogs.shown[1].startsWith("Vantor2 was unable to write the tag for file: \r\r" + song));
  EXPECT_TRUE(QFileInfo::exists(v2cache));
  EXPECT_TRUE(QFileInfo::exists(v1cache));
  held.reset();
  EXPECT_EQ(readFileBytes(song), audio) << "nothing was written";

  held = std::make_unique<ReadOnlyForTest>(song);
  int releases = 0;
  dialogs.shown.clear();
  dialogs.answers = {platform::Retry};
  // The hook drops the lock, which is what lets the second attempt go through. One release and one
  // message show that a single retry was enough.
  EXPECT_EQ(handler(2048, false,
                    [&] {
                      ++releases;
                      held.reset();
                    })
                .Commit(song, v2cache, v1cache),
            CommitDone);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(peer()["title"].toString(), QStringLiteral("After release"));
  expectAudioKept(true);
}

TEST_F(CacheCommit, DiskSpaceCancelAndAbortLeaveEverything) {
  // 1000 free bytes are fewer than the smallest padding of 2048 alone, so the rewrite this
  // untagged song needs has to ask first.
  TMP3Object::SetFreeSpaceProbe([](const QString&) -> qint64 { return 1000; });
  cacheTitle(QStringLiteral("No room"));
  // A message that ends without a button, None, counts as Cancel.
  const struct {
    platform::MsgButton answer;
    quint8 code;
  } cases[] = {{platform::Cancel, CommitCancel}, {platform::Abort, CommitAbort}, {platform::None, CommitCancel}};
  for (const auto& c : cases) {
    dialogs.answers = {c.answer};
    EXPECT_EQ(handler(2048).Commit(song, v2cache, QString()), c.code);
    EXPECT_EQ(readFileBytes(song), audio);
    // The cache file outlives each round, so the next answer is tried with the same one.
    EXPECT_TRUE(QFileInfo::exists(v2cache));
  }
}

TEST_F(CacheCommit, MissingAudioOrCacheFileHasItsOwnCode) {
  cacheTitle(QStringLiteral("x"));
  cacheID3v1(QStringLiteral("x"));
  // A cache file named but not there: nothing is written, the other cache stays.
  EXPECT_EQ(handler(2048).Commit(song, v2cache, dir.filePath("gone.ID31")), CommitCacheMissing);
  EXPECT_EQ(readFileBytes(song), audio);
  EXPECT_TRUE(QFileInfo::exists(v2cache));
  // Naming no cache file at all gives the same code as naming one that is not there.
  EXPECT_EQ(handler(2048).Commit(song, QString(), QString()), CommitCacheMissing);

  // The audio file deleted meanwhile: its cache files go too.
  QFile::remove(song);
  // Unlike the other failures tested here, this one deletes the cache files, as there is no song
  // left to put the tags in.
  EXPECT_EQ(handler(2048).Commit(song, v2cache, v1cache), CommitFileMissing);
  EXPECT_FALSE(QFileInfo::exists(v2cache));
  EXPECT_FALSE(QFileInfo::exists(v1cache));
  EXPECT_FALSE(QFileInfo::exists(song)) << "the access test creates no file";
}

TEST(ToolFileList, KeepsTheFirstItemOfAFileAndNamesCacheFilesFromIt) {
  TToolFileList list;
  list.Add(QStringLiteral("/music/a b/one.mp3"), 7);
  list.Add(QStringLiteral("/music/two.mp3"), -1);
  // The second Add of one.mp3, with ID 9, must change nothing: the count stays 2, and item 0 keeps
  // ID 7 and this name. A new name would cut the item off from cache files already written under
  // the old one.
  const QString first = list.GetCacheName(0);
  list.Add(QStringLiteral("/music/a b/one.mp3"), 9);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetCacheName(0), first);
  EXPECT_EQ(list.GetID(0), 7);
  EXPECT_EQ(list.GetIDText(1), QStringLiteral("-1"));
  EXPECT_NE(list.GetCacheName(1), first);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(first).hasMatch()) << first.toStdString();
  // The folder keeps its closing slash, so a file name can be appended as it is.
  EXPECT_EQ(list.GetFolder(0), QStringLiteral("/music/a b/"));
  EXPECT_EQ(list.GetID32FileName(QStringLiteral("/c/"), 0), "/c/" + first + ".ID32");
  EXPECT_EQ(list.GetID31FileName(QStringLiteral("/c/"), 0), "/c/" + first + ".ID31");
  EXPECT_EQ(list.GetOggFileName(QStringLiteral("/c/"), 0), "/c/" + first + ".OGG");
  EXPECT_FALSE(list.GetModified(1));
  list.SetModified(1, true);
  EXPECT_TRUE(list.GetModified(1));
  // An index past the two items gives an empty name.
  EXPECT_EQ(list.GetFileName(5), QString());
}

}  // namespace

// A save refused for a reason the file itself gives (read-only, a folder in its place) says
// that reason and what helps, not that another program's window may hold the file.
TEST_F(CacheCommit, RefusedSavesNameTheirCause) {
  cacheTitle(QStringLiteral("Refused"));
  {
    // The lock lives in a block of its own so that it is gone before the song is removed below.
    ReadOnlyForTest locked(song);
    ASSERT_TRUE(locked.ok());
    dialogs.shown.clear();
    dialogs.answers = {platform::Cancel};
    EXPECT_EQ(handler(2048, false).Commit(song, v2cache, QString()), CommitAccessCancelled);
    ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join("\n").toStdString();
    for (const QString& shown : dialogs.shown) {
      EXPECT_TRUE(shown.contains("read-only")) << shown.toStdString();
      EXPECT_FALSE(shown.contains("Explorer")) << shown.toStdString();
      EXPECT_FALSE(shown.contains("in use outside")) << shown.toStdString();
    }
  }
  ASSERT_TRUE(QFile::remove(song));
  // A folder now has the song's name: the path exists, but it cannot be opened as a file for
  // writing.
  ASSERT_TRUE(QDir().mkpath(song));
  dialogs.shown.clear();
  dialogs.answers = {platform::Cancel};
  // The code returned is not checked here, only the messages and that the cache file is kept.
  handler(2048, false).Commit(song, v2cache, QString());
  ASSERT_FALSE(dialogs.shown.isEmpty());
  for (const QString& shown : dialogs.shown) {
    EXPECT_TRUE(shown.contains("folder of that name")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Explorer")) << shown.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(v2cache));
}
