// What a reader saw of a file against the file a writer has open later: another file in its
// place, other bytes, other times; a file whose times cannot vouch (changed just before it
// was read, or within the tick of the clock its times come from) by its bytes; a rename or
// new permissions, which change the file's status and nothing of its bytes.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_snapshot.h"
#include "platform/read_file.h"
#include "support/file_bytes.h"
#include "support/settled_files.h"

namespace {

// A tag of 64 bytes at the start, "audio" in the middle, a tag of 16 bytes at the end.
QByteArray song(char tag, char end) {
  return QByteArray(64, tag) + QByteArray(4096, 'a') + QByteArray(16, end);
}

struct Handle {
  explicit Handle(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~Handle() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

platform::FileSnapshot seen(const QString& path, platform::FileSnapshot::Digest when) {
  platform::ReadFile file(path);
  EXPECT_TRUE(file.open());
  return platform::FileSnapshot::of(file, 64, 16, when);
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(at));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

class FileSnapshotTest : public testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("song.mp3"));
  void SetUp() override { writeFile(path, song('t', 'e')); }
};

// A settled file: its state vouches. Unchanged it matches; a change of its bytes anywhere,
// its times set back or not, or another file put in its place, does not.
TEST_F(FileSnapshotTest, ASettledFileIsTheFileAsSeenOnlyWhileNothingChanged) {
  const SettleTime settle(0);
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"its tag", [&] { overwrite(path, 10, "X"); }},
      {"its audio", [&] { overwrite(path, 1000, "X"); }},
      {"its tag, times set back",
       [&] {
         struct stat before {};
         ::stat(QFile::encodeName(path).constData(), &before);
         overwrite(path, 10, "Y");
         const struct timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
       }},
      {"another file renamed over it",
       [&] {
         writeFile(path + ".new", song('t', 'e'));
         ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    writeFile(path, song('t', 'e'));
    ASSERT_TRUE(waitUntilSettled(path));
    const platform::FileSnapshot snapshot = seen(path, platform::FileSnapshot::Digest::WhenUnsettled);
    ASSERT_TRUE(snapshot.settled);
    EXPECT_TRUE(snapshot.digest.isEmpty()) << "a settled file is vouched for by its state";
    EXPECT_TRUE(snapshot.matches(Handle(path).fd));
    change.make();
    EXPECT_FALSE(snapshot.matches(Handle(path).fd));
  }
}

// A file changed just before it was read: its bytes decide. A change of the bytes whose
// times stay as they were (two writes within one tick of a coarse clock, which no test can
// bring about on demand: the snapshot is given the file's new times) is told by them; the
// same times and the same bytes match.
TEST_F(FileSnapshotTest, AFileChangedJustBeforeItsReadIsJudgedByItsBytes) {
  const SettleTime settle(60 * 60 * 1000);
  const platform::FileSnapshot snapshot = seen(path, platform::FileSnapshot::Digest::WhenUnsettled);
  ASSERT_FALSE(snapshot.settled);
  ASSERT_FALSE(snapshot.digest.isEmpty());
  EXPECT_TRUE(snapshot.matches(Handle(path).fd));

  struct Case {
    const char* what;
    qint64 at;
    bool told;
  };
  // The parts the digest covers are the ones a save writes over or decides from; the audio
  // between them is copied from the file as it is then.
  const Case cases[] = {{"the first bytes", 3, true}, {"the last bytes", 64 + 4096 + 5, true}, {"the audio", 500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, song('t', 'e'));
    const platform::FileSnapshot before = seen(path, platform::FileSnapshot::Digest::WhenUnsettled);
    overwrite(path, c.at, "Z");
    platform::FileSnapshot sameTimes = before;
    sameTimes.state = platform::FileState::ofHandle(Handle(path).fd);
    EXPECT_EQ(sameTimes.matches(Handle(path).fd), !c.told);
  }
}

// A file smaller than the parts the digest covers is covered whole (the parts overlap and are
// read once): a change of any of its bytes is told, at its start, in its middle, at its end.
TEST_F(FileSnapshotTest, AFileSmallerThanTheCoveredPartsIsCoveredWhole) {
  const SettleTime settle(60 * 60 * 1000);
  for (const qint64 at : {0, 30, 47}) {
    SCOPED_TRACE(at);
    writeFile(path, QByteArray(48, 's'));
    // The first 20 and the last 30 bytes: bytes 18 and 19 in both.
    const platform::FileSnapshot before =
        platform::FileSnapshot::of(Handle(path).fd, 20, 30, platform::FileSnapshot::Digest::Always);
    EXPECT_TRUE(before.matches(Handle(path).fd));
    overwrite(path, at, "Z");
    platform::FileSnapshot sameTimes = before;
    sameTimes.state = platform::FileState::ofHandle(Handle(path).fd);
    EXPECT_FALSE(sameTimes.matches(Handle(path).fd));
  }
}

// A rename of the file or new permissions change its status, not its bytes: a snapshot
// that holds the bytes still matches, one that holds the state alone cannot tell and does
// not. The program's own change of the permissions is taken over.
TEST_F(FileSnapshotTest, ARenameOrNewPermissionsAreNoChangeOfTheBytes) {
  const SettleTime settle(0);
  ASSERT_TRUE(waitUntilSettled(path));
  const platform::FileSnapshot withBytes = seen(path, platform::FileSnapshot::Digest::Always);
  const platform::FileSnapshot stateOnly = seen(path, platform::FileSnapshot::Digest::WhenUnsettled);
  const QString moved = dir.filePath(QStringLiteral("moved.mp3"));
  ASSERT_TRUE(QFile::rename(path, moved));
  EXPECT_TRUE(withBytes.matches(Handle(moved).fd));
  EXPECT_FALSE(stateOnly.matches(Handle(moved).fd));

  ASSERT_TRUE(QFile::rename(moved, path));
  ASSERT_TRUE(waitUntilSettled(path));
  const platform::FileSnapshot before = seen(path, platform::FileSnapshot::Digest::WhenUnsettled);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  const Handle handle(path);
  EXPECT_FALSE(before.matches(handle.fd));
  const platform::FileSnapshot taken = before.afterOwnStatusChange(handle.fd);
  EXPECT_TRUE(taken.matches(handle.fd));
  overwrite(path, 10, "Q");
  EXPECT_FALSE(taken.matches(Handle(path).fd));
}

// A file written while it was read gives a snapshot that nothing matches: what was read
// may be of either state.
TEST_F(FileSnapshotTest, AFileWrittenWhileItWasReadMatchesNothing) {
  const SettleTime settle(0);
  ASSERT_TRUE(waitUntilSettled(path));
  platform::ReadFile file(path);
  ASSERT_TRUE(file.open());
  overwrite(path, 1000, "W");
  const platform::FileSnapshot snapshot = platform::FileSnapshot::of(file, 64, 16);
  EXPECT_TRUE(snapshot.changedWhileRead);
  EXPECT_FALSE(snapshot.matches(Handle(path).fd));
}

}  // namespace
