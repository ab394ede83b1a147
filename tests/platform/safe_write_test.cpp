#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_write.h"
#include "platform/save_copies.h"
#include "support/other_writer.h"
#include "support/other_user.h"
#include "support/file_bytes.h"
#include "support/settled_files.h"
#include "platform/file_state.h"
#include <QScopeGuard>

namespace {

TEST(SafeWriter, ReplacesContentsAndKeepsMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "old"));
  ::chmod(QFile::encodeName(path).constData(), 0640);
  ASSERT_TRUE(platform::safeWriteFile(path, "new contents"));
  EXPECT_EQ(readFileBytes(path), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left behind";
}

// A rewrite keeps the replaced file's owner, group and mode where the process may set
// them: root any owner, a user a group of theirs.
TEST(SafeWriter, ReplacementKeepsOwnerAndGroup) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "old"));
  const QByteArray name = QFile::encodeName(path);
  uid_t owner = ::geteuid();
  gid_t group = ::getegid();
  if (owner == 0) {
    owner = 65534;
    group = 65534;
  } else {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
      if (groups[i] != group) group = groups[i];
    if (group == ::getegid()) GTEST_SKIP() << "this user has no second group to give the file";
  }
  ASSERT_EQ(::chown(name.constData(), owner, group), 0);
  ASSERT_EQ(::chmod(name.constData(), 0664), 0);
  ASSERT_TRUE(platform::safeWriteFile(path, "new contents"));
  EXPECT_EQ(readFileBytes(path), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(name.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(SafeWriter, FailureLeavesOriginalUntouched) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  ASSERT_TRUE(platform::safeWriteFile(path, "original"));
  {
    platform::SafeWriter w(path);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("partial"));
    QFile empty(dir.filePath("missing"));
    empty.open(QIODevice::ReadOnly);  // fails: nothing to read
    EXPECT_FALSE(w.copyFrom(empty, 10));
    EXPECT_FALSE(w.commit());
  }
  EXPECT_EQ(readFileBytes(path), "original");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SafeWriter, UncommittedWriterLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("new.ogg");
  {
    platform::SafeWriter w(path);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("abc"));
  }
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Checked as a user without privileges: root writes anywhere.
TEST(SafeWriter, UnwritableFolderFailsCleanly) {
  TemporaryDirOthersReach dir;
  QDir(dir.path()).mkdir("ro");
  ASSERT_TRUE(setMode(dir.path(), 0755) && setMode(dir.filePath("ro"), 0555));
  const QString target = dir.filePath("ro/x");
  EXPECT_TRUE(runUnprivileged([&] {
    QString error;
    return !platform::safeWriteFile(target, "data", &error) && !error.isEmpty();
  }));
  EXPECT_FALSE(QFile::exists(target));
}

// A rewrite through a chain of links reads the file at the chain's end from its own handle
// and replaces that file; a link of the chain changed meanwhile leads neither the read nor
// the write to another file, and the commit, whose name no longer leads there, changes
// nothing.
TEST(SafeWriter, ARewriteReadsAndReplacesTheOneFileItsLinksLedTo) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.mp3"), alt = dir.filePath("alt.mp3");
  const QString mid = dir.filePath("mid.mp3"), song = dir.filePath("song.mp3");
  writeFile(real, "real audio");
  writeFile(alt, "alt audio");
  ASSERT_EQ(::symlink("real.mp3", QFile::encodeName(mid).constData()), 0);
  ASSERT_EQ(::symlink("mid.mp3", QFile::encodeName(song).constData()), 0);
  const auto flip = [&](const char* to) {
    ASSERT_EQ(::symlink(to, QFile::encodeName(mid + ".new").constData()), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(mid + ".new").constData(), QFile::encodeName(mid).constData()), 0);
  };

  {
    platform::SafeWriter writer(song);
    ASSERT_TRUE(writer.openForRewrite()) << writer.errorString().toStdString();
    flip("alt.mp3");
    EXPECT_EQ(writer.original()->readAll(), "real audio") << "the read followed the changed link";
    ASSERT_TRUE(writer.write("new ") && writer.write("real audio"));
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(writer.originalChanged());
    EXPECT_TRUE(writer.errorString().contains("no longer leads")) << writer.errorString().toStdString();
  }
  EXPECT_EQ(readFileBytes(real), "real audio");
  EXPECT_EQ(readFileBytes(alt), "alt audio");

  // Unchanged from the open to the commit: the file at the end is replaced, the links stay.
  {
    platform::SafeWriter writer(song);
    ASSERT_TRUE(writer.openForRewrite());
    const QByteArray old = writer.original()->readAll();
    ASSERT_TRUE(writer.write("new " + old) && writer.commit()) << writer.errorString().toStdString();
  }
  EXPECT_EQ(readFileBytes(alt), "new alt audio");
  EXPECT_EQ(readFileBytes(real), "real audio");
  EXPECT_TRUE(QFileInfo(mid).isSymLink() && QFileInfo(song).isSymLink());
}

// Another program writing into the file, or putting another file in its place, between the
// open and the commit: the commit changes nothing, and says why.
TEST(SafeWriter, ARewriteOfAFileChangedMeanwhileIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  struct Change {
    const char* what;
    const char* said;
    std::function<QByteArray()> make;  // what the file then holds
  };
  const Change changes[] = {
      {"written into", "changed the file",
       [&] {
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::Append));
         f.write(" and more");
         return QByteArray("old and more");
       }},
      {"replaced", "put in its place",
       [&] {
         writeFile(path + ".other", "other");
         EXPECT_EQ(std::rename(QFile::encodeName(path + ".other").constData(), QFile::encodeName(path).constData()), 0);
         return QByteArray("other");
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    writeFile(path, "old");
    platform::SafeWriter writer(path);
    ASSERT_TRUE(writer.openForRewrite());
    const QByteArray left = change.make();
    ASSERT_TRUE(writer.write("new"));
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(writer.errorString().contains(change.said)) << writer.errorString().toStdString();
    EXPECT_EQ(readFileBytes(path), left);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy is left behind";
  }
  // Nothing to rewrite from: a missing file is refused.
  platform::SafeWriter missing(dir.filePath("none.mp3"));
  EXPECT_FALSE(missing.openForRewrite());
}

}  // namespace

namespace {

// Another program's write into the file at the end of a save, between the flush of the new
// copy and its rename, as a tagger writes (open, seek, write), from a process of its own.
// Made before the last look, it is seen there: the save is refused and the file keeps the
// other program's change. Made after that look and before the rename, or by a program that
// has the file open for writing as it is replaced, it goes into the file replaced: the save
// goes through but says that another program's write slipped in. Never a clean save that
// lost the other program's change.
TEST(SafeWriter, AnotherProgramsWriteAtTheEndOfASaveIsSeenOrReported) {
  OtherWriter other;
  ASSERT_TRUE(other.running()) << "python3 is needed as the other program";
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  struct Case {
    const char* what;
    platform::SaveCopyStep at;
    bool holds;          // the other program keeps the file open for writing from then on
    bool refused;        // else the save goes through, with the slip reported
    const char* said;    // in the error or in the report of the slip
  };
  const Case cases[] = {
      {"written once the copy is flushed", platform::SaveCopyStep::Flushed, false, true, "changed the file"},
      {"held open once the copy is flushed", platform::SaveCopyStep::Flushed, true, true, "open for writing"},
      {"written after the last look", platform::SaveCopyStep::Looked, false, false, "wrote to the file"},
      {"held open as the file is replaced", platform::SaveCopyStep::Looked, true, false, "open for writing"},
  };
  const QByteArray old = "old contents of the song", mine = "new contents", theirs = "OTHER";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, old);
    bool reached = false;
    platform::setSaveCopyStepHook([&](platform::SaveCopyStep step, const QString&) {
      if (step != c.at) return;
      reached = true;
      EXPECT_TRUE(c.holds ? other.hold(path) : other.poke(path, theirs));
    });
    platform::SafeWriter writer(path);
    ASSERT_TRUE(writer.openForRewrite());
    ASSERT_TRUE(writer.write(mine));
    const bool committed = writer.commit();
    platform::setSaveCopyStepHook({});
    ASSERT_TRUE(reached);
    // The program holding the file writes its change now, into whichever file it opened.
    if (c.holds) {
      ASSERT_TRUE(other.release(theirs));
    }
    const QByteArray theirFile = theirs + old.mid(theirs.size());
    if (c.refused) {
      EXPECT_FALSE(committed);
      EXPECT_TRUE(writer.originalChanged());
      EXPECT_TRUE(writer.errorString().contains(c.said)) << writer.errorString().toStdString();
      EXPECT_EQ(readFileBytes(path), theirFile) << "the other program's change is in the file";
    } else {
      EXPECT_TRUE(committed) << writer.errorString().toStdString();
      EXPECT_TRUE(writer.otherWriteSlippedIn()) << "a clean save that lost the other program's change";
      EXPECT_TRUE(writer.slipString().contains(c.said)) << writer.slipString().toStdString();
      EXPECT_EQ(readFileBytes(path), mine);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy is left behind";
  }
  // With no other program about, a save is clean.
  writeFile(path, old);
  platform::SafeWriter writer(path);
  ASSERT_TRUE(writer.openForRewrite() && writer.write(mine) && writer.commit());
  EXPECT_FALSE(writer.otherWriteSlippedIn()) << writer.slipString().toStdString();
}

// The looks at the end of a rewrite judge another program's write by the file's state where
// that vouches for it (a file settled before the save began: any write gives it later times),
// and by its bytes where it cannot: a file changed just before the save, whose next write may
// fall within the same tick of the clock its times come from -- here every change of the file
// falls in one tick, as on a file system of coarse times. A write of the same size once the
// copy is flushed refuses the save; one after the last look is reported.
TEST(SafeWriter, AWriteAtTheEndOfASaveIsToldByTheFilesStateOrWithinTheClocksTickByItsBytes) {
  OtherWriter other;
  ASSERT_TRUE(other.running()) << "python3 is needed as the other program";
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  const QByteArray old = "old contents of the song", mine = "new contents", theirs = "OTHER";
  for (const bool sameTick : {false, true}) {
    for (const platform::SaveCopyStep at : {platform::SaveCopyStep::Flushed, platform::SaveCopyStep::Looked}) {
      const bool beforeTheLook = at == platform::SaveCopyStep::Flushed;
      SCOPED_TRACE(std::string(sameTick ? "changed within the tick" : "settled") +
                   (beforeTheLook ? ", written before the last look" : ", written after the last look"));
      writeFile(path, old);
      std::optional<SettleTime> settle;
      const auto thaw = qScopeGuard([] { platform::FileState::unfreezeTimes(); });
      if (sameTick) {
        settle.emplace(10 * 60 * 1000);
        const platform::FileState made = platform::FileState::at(path);
        platform::FileState::freezeTimes(made.device, made.inode, made.modifiedNs);
      } else {
        settle.emplace(0);
        ASSERT_TRUE(waitUntilSettled(path));
      }
      platform::setSaveCopyStepHook([&](platform::SaveCopyStep step, const QString&) {
        if (step == at) {
          EXPECT_TRUE(other.poke(path, theirs));
        }
      });
      platform::SafeWriter writer(path);
      ASSERT_TRUE(writer.openForRewrite());
      ASSERT_TRUE(writer.write(mine));
      const bool committed = writer.commit();
      platform::setSaveCopyStepHook({});
      if (beforeTheLook) {
        EXPECT_FALSE(committed) << "a save over the other program's change";
        EXPECT_EQ(readFileBytes(path), theirs + old.mid(theirs.size()));
      } else {
        EXPECT_TRUE(committed) << writer.errorString().toStdString();
        EXPECT_TRUE(writer.otherWriteSlippedIn()) << "a clean save that lost the other program's change";
        EXPECT_EQ(readFileBytes(path), mine);
      }
    }
  }
}

}  // namespace
