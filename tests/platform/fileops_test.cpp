#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileops.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/other_user.h"
#include "support/qstring_print.h"
#include "support/scratch_mount.h"

namespace fo = platform::fileops;

namespace {

class FileOps : public ::testing::Test {
 protected:
  QString at(const QString& rel) const { return dir.path() + u'/' + rel; }
  QTemporaryDir dir;
};

// The operations that also tell what a copy could not keep, called without that.
bool fileopsCopy(const QString& from, const QString& to, QString* error) { return fo::copy(from, to, error); }
bool fileopsMove(const QString& from, const QString& to, QString* error) { return fo::move(from, to, error); }
bool fileopsMoveByCopy(const QString& from, const QString& to, QString* error) { return fo::moveByCopy(from, to, error); }

TEST_F(FileOps, NeverOverwritesOnClash) {
  writeFile(at("a.mp3"), "new");
  writeFile(at("b.mp3"), "old");
  ASSERT_TRUE(QDir().mkpath(at("folderA/inner")));
  ASSERT_TRUE(QDir().mkpath(at("folderB")));

  struct Case {
    const char* what;
    bool (*op)(const QString&, const QString&, QString*);
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"copy file", fileopsCopy, "a.mp3", "b.mp3"},
      {"move file", fileopsMove, "a.mp3", "b.mp3"},
      {"move by copy", fileopsMoveByCopy, "a.mp3", "b.mp3"},
      {"rename file", fo::rename, "a.mp3", "b.mp3"},
      {"move folder onto empty folder", fileopsMove, "folderA", "folderB"},
      {"rename folder onto empty folder", fo::rename, "folderA", "folderB"},
      {"copy folder onto folder", fileopsCopy, "folderA", "folderB"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(c.op(at(c.from), at(c.to), &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
  EXPECT_EQ(readFileBytes(at("a.mp3")), "new");
  EXPECT_EQ(readFileBytes(at("b.mp3")), "old");
  EXPECT_TRUE(QFileInfo(at("folderA/inner")).isDir());
  EXPECT_TRUE(QDir(at("folderB")).isEmpty());
}

TEST_F(FileOps, CopyKeepsContentsModeAndStamp) {
  writeFile(at("a.mp3"), QByteArray(3 << 20, 'x') + "end");
  ::chmod(QFile::encodeName(at("a.mp3")).constData(), 0640);
  ASSERT_TRUE(fo::setModificationStamp(at("a.mp3"), 1000000000123));
  ASSERT_TRUE(fo::copy(at("a.mp3"), at("c.mp3")));
  EXPECT_EQ(readFileBytes(at("c.mp3")), readFileBytes(at("a.mp3")));
  EXPECT_EQ(fo::modificationStamp(at("c.mp3")), 1000000000123);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(at("c.mp3")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileOps, MoveByCopyCarriesAWholeTree) {
  writeFile(at("src/song.mp3"), "song");
  writeFile(at("src/.hidden"), "dot");
  writeFile(at("src/sub/deeper/tag.ID32"), "tag");
  ASSERT_TRUE(QFile::link("song.mp3", at("src/link.mp3")));

  ASSERT_TRUE(fo::moveByCopy(at("src"), at("dst")));
  EXPECT_FALSE(QFileInfo::exists(at("src")));
  EXPECT_EQ(readFileBytes(at("dst/song.mp3")), "song");
  EXPECT_EQ(readFileBytes(at("dst/.hidden")), "dot");
  EXPECT_EQ(readFileBytes(at("dst/sub/deeper/tag.ID32")), "tag");
  EXPECT_TRUE(QFileInfo(at("dst/link.mp3")).isSymLink()) << "links are copied as links";
  EXPECT_EQ(QFile::symLinkTarget(at("dst/link.mp3")), at("dst/song.mp3"));
}

TEST_F(FileOps, RefusesToCopyAFolderIntoItself) {
  writeFile(at("src/song.mp3"), "song");
  EXPECT_FALSE(fo::copy(at("src"), at("src/sub")));
  EXPECT_FALSE(fo::move(at("src"), at("src/sub")));
  EXPECT_EQ(QDir(at("src")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"song.mp3"});
}

TEST_F(FileOps, LongPathsAreNeverCut) {
  QString deep = at("");
  for (int i = 0; i < 12; ++i) deep += QString(40, QChar(u'a' + i)) + u'/';
  const QString file = deep + "song with a long name.mp3";
  ASSERT_GT(file.size(), 500);
  writeFile(file, "song");
  ASSERT_TRUE(fo::copy(file, file + ".copy"));
  ASSERT_TRUE(fo::move(file + ".copy", file + ".moved"));
  EXPECT_EQ(readFileBytes(file + ".moved"), "song");
  const QString recycled = fo::moveToRecycle(file, deep + "recycle");
  EXPECT_EQ(recycled, deep + "recycle/song with a long name.mp3");
}

TEST_F(FileOps, RecycleKeepsEveryDeletedEntry) {
  const QString bin = at("Recycle Bin");
  writeFile(at("one/song.mp3"), "first");
  writeFile(at("two/song.mp3"), "second");
  writeFile(at("three/song.mp3"), "third");
  ASSERT_TRUE(QDir().mkpath(at("folder/sub")));

  EXPECT_EQ(fo::moveToRecycle(at("one/song.mp3"), bin), bin + "/song.mp3");
  EXPECT_EQ(fo::moveToRecycle(at("two/song.mp3"), bin), bin + "/song(1).mp3");
  EXPECT_EQ(fo::moveToRecycle(at("three/song.mp3"), bin), bin + "/song(2).mp3");
  EXPECT_EQ(fo::moveToRecycle(at("folder"), bin), bin + "/folder");
  EXPECT_EQ(readFileBytes(bin + "/song.mp3"), "first");
  EXPECT_EQ(readFileBytes(bin + "/song(1).mp3"), "second");
  EXPECT_TRUE(QFileInfo(bin + "/folder/sub").isDir());
  EXPECT_FALSE(QFileInfo::exists(at("one/song.mp3")));
  EXPECT_EQ(fo::moveToRecycle(at("nothing.mp3"), bin), QString());

  EXPECT_TRUE(fo::removeForGood(bin));
  EXPECT_FALSE(QFileInfo::exists(bin));
}

TEST_F(FileOps, FileFacts) {
  writeFile(at("song.mp3"), "x");
  writeFile(at(".hidden.mp3"), "x");
  EXPECT_FALSE(fo::isHidden(at("song.mp3")));
  EXPECT_TRUE(fo::isHidden(at(".hidden.mp3")));
  EXPECT_FALSE(fo::isReadOnly(at("song.mp3")));
  EXPECT_TRUE(fo::isReadOnly(at("missing.mp3")));
  if (::geteuid() != 0) {  // root may write anything
    ::chmod(QFile::encodeName(at("song.mp3")).constData(), 0444);
    EXPECT_TRUE(fo::isReadOnly(at("song.mp3")));
  }
  EXPECT_GT(fo::freeSpace(at("song.mp3")), 0);
  EXPECT_GT(fo::freeSpace(at("not/yet/there.mp3")), 0) << "measured on the nearest existing folder";

  const qint64 after2038 = 4102444800123;  // 2100-01-01, beyond 32 bits of seconds
  ASSERT_TRUE(fo::setModificationStamp(at("song.mp3"), after2038));
  EXPECT_EQ(fo::modificationStamp(at("song.mp3")), after2038);
  EXPECT_EQ(fo::modificationStamp(at("missing.mp3")), -1);
}

}  // namespace

namespace {

// Where the machine offers a second file system (/dev/shm on most), a move across it takes
// the copy-and-remove path.
TEST(FileOpsAcrossFileSystems, MoveFallsBackToCopyAndRemove) {
  QTemporaryDir here;
  QTemporaryDir there(QStringLiteral("/dev/shm/vantor-XXXXXX"));
  struct stat a {}, b {};
  if (!there.isValid() || ::stat(QFile::encodeName(here.path()).constData(), &a) != 0 ||
      ::stat(QFile::encodeName(there.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  writeFile(here.path() + "/src/song.mp3", "song");
  writeFile(there.path() + "/taken/x", "keep");
  EXPECT_FALSE(fo::move(here.path() + "/src", there.path() + "/taken"));
  ASSERT_TRUE(fo::move(here.path() + "/src", there.path() + "/dst"));
  EXPECT_FALSE(QFileInfo::exists(here.path() + "/src"));
  EXPECT_EQ(readFileBytes(there.path() + "/dst/song.mp3"), "song");
  EXPECT_EQ(readFileBytes(there.path() + "/taken/x"), "keep");
}

}  // namespace

namespace {

// A copy onto a file system that holds no ACL (a ramfs) grants nobody more than the file's ACL
// did, as stat reads the copy, whatever the umask: the owning group no more than the group
// itself (not the ACL's mask), the others no more than any named user or group had; a file
// without an ACL keeps its mode exactly. What was not kept is named.
TEST(FileOpsAcrossFileSystems, ACopyWhereNoACLIsHeldGrantsNobodyMore) {
  struct Case {
    const char* what;
    unsigned mode;
    const char* acl;  // setfacl -m entries, or none
    unsigned copied;
  };
  const Case cases[] = {
      {"a named user may write, the group only read", 0640, "u:daemon:rw", 0640},
      {"a named group may not read what others may", 0644, "g:daemon:-", 0640},
      {"a named user may read what the group may not", 0604, "u:daemon:r", 0604},
      {"no ACL", 0664, nullptr, 0664},
  };
  AttributeFolder here;
  ScratchMount there("ramfs");
  ASSERT_TRUE(there.mounted()) << there.error().toStdString();
  const mode_t saved = ::umask(002);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = here.path() + "/" + c.what + ".mp3", copy = there.path() + "/" + c.what + ".mp3";
    writeFile(file, "song");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    if (c.acl) {
      ASSERT_TRUE(setfacl(file, QString::fromLatin1(c.acl)));
    }
    QStringList notKept;
    QString error;
    ASSERT_TRUE(fo::copy(file, copy, &error, &notKept)) << error.toStdString();
    EXPECT_EQ(readFileBytes(copy), "song");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.copied) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(notKept.join(u'|').contains(QLatin1String("access control list")), c.acl != nullptr)
        << notKept.join(u'|').toStdString();
  }
  ::umask(saved);
}

}  // namespace

namespace {

// A file moved into a recycle folder on another file system goes by a copy. Where the file
// cannot be removed after (its folder is closed to the user), the move fails and says so, and
// the copy is made once -- not again under every free name of the recycle folder.
TEST(FileOpsAcrossFileSystems, ARecycledFileThatCannotBeRemovedIsCopiedOnceAndTheFailureSaid) {
  // Root mounts a file system of its own; a user without privileges takes the system's shared
  // memory, which lies on another file system than the temporary folder.
  std::optional<ScratchMount> mount;
  std::optional<QTemporaryDir> shared;
  QString there;
  if (::geteuid() == 0) {
    mount.emplace("tmpfs");
    ASSERT_TRUE(mount->mounted()) << mount->error().toStdString();
    ASSERT_TRUE(setMode(mount->path(), 0777));
    there = mount->path();
  } else {
    shared.emplace(QStringLiteral("/dev/shm/vantor-XXXXXX"));
    ASSERT_TRUE(shared->isValid()) << "no folder in /dev/shm";
    there = shared->path();
  }
  TemporaryDirOthersReach here;
  ASSERT_TRUE(setMode(here.path(), 0755));
  struct stat a {}, b {};
  ASSERT_EQ(::stat(QFile::encodeName(here.path()).constData(), &a), 0);
  ASSERT_EQ(::stat(QFile::encodeName(there).constData(), &b), 0);
  ASSERT_NE(a.st_dev, b.st_dev) << "the recycle folder would lie on the file's own file system";
  const QString locked = here.path() + "/locked", song = locked + "/song.mp3", bin = there + "/Recycle Bin";
  writeFile(song, "song");
  ASSERT_TRUE(setMode(song, 0644));
  ASSERT_TRUE(setMode(locked, 0555));
  const auto unlock = qScopeGuard([&] { setMode(locked, 0755); });

  EXPECT_TRUE(runUnprivileged([&] {
    QString error;
    const QString moved = fo::moveToRecycle(song, bin, &error);
    if (moved.isEmpty() && error.contains(QLatin1String("could not be removed"))) return true;
    std::printf("moved to \"%s\", told \"%s\"\n", qPrintable(moved), qPrintable(error));
    return false;
  }));
  EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"song.mp3"});
  EXPECT_EQ(readFileBytes(bin + "/song.mp3"), "song");
  EXPECT_EQ(readFileBytes(song), "song");
}

}  // namespace

namespace {

// A copied folder carries what it carries as its files do, as getfacl and getfattr read it:
// onto a tmpfs its ACL, its default ACL and its attributes, and no default ACL of the folder it
// lands in that it had not; onto a ramfs, which holds none of them, it grants nobody more than
// it did (the group no more than the group itself had) and its losses are named, led by its path.
TEST(FileOpsAcrossFileSystems, ACopiedFolderKeepsItsOwnACLAndAttributesOrNamesThem) {
  AttributeFolder here;
  const mode_t saved = ::umask(002);
  const auto restoreUmask = qScopeGuard([saved] { ::umask(saved); });
  const QString carrying = here.path() + "/Album", plain = here.path() + "/Plain";
  writeFile(carrying + "/song.mp3", "song");
  writeFile(plain + "/song.mp3", "song");
  ASSERT_TRUE(setMode(carrying, 0750));
  ASSERT_TRUE(setfacl(carrying, "u:daemon:rwx,d:u:daemon:rx"));
  ASSERT_TRUE(setfattr(carrying, "user.origin", "ripped by hand"));
  ASSERT_TRUE(setMode(plain, 0750));
  const QString acl = getfacl(carrying), attributes = getfattr(carrying);
  ASSERT_TRUE(acl.contains("default:user:daemon:r-x") && acl.contains("mask::rwx")) << acl.toStdString();

  for (const char* type : {"tmpfs", "ramfs"}) {
    SCOPED_TRACE(type);
    ScratchMount there(type);
    ASSERT_TRUE(there.mounted()) << there.error().toStdString();
    const bool keeps = QLatin1String(type) == QLatin1String("tmpfs");
    // The folder the copies land in gives every new entry its default ACL, where it can.
    if (keeps) {
      ASSERT_TRUE(setfacl(there.path(), "d:u:bin:rwx"));
    }
    for (const QString& source : {carrying, plain}) {
      const QString copy = there.path() + u'/' + QFileInfo(source).fileName();
      QStringList notKept;
      QString error;
      ASSERT_TRUE(fo::copy(source, copy, &error, &notKept)) << error.toStdString();
      EXPECT_EQ(readFileBytes(copy + "/song.mp3"), "song");
      if (source == plain) {
        EXPECT_EQ(getfacl(copy), getfacl(plain)) << "an ACL taken from the folder it landed in";
        EXPECT_TRUE(notKept.isEmpty()) << notKept.join(u'|').toStdString();
      } else if (keeps) {
        EXPECT_EQ(getfacl(copy), acl);
        EXPECT_EQ(getfattr(copy), attributes);
        EXPECT_TRUE(notKept.isEmpty()) << notKept.join(u'|').toStdString();
      } else {
        // The group itself could read and enter; the named user's writing is no one's now.
        EXPECT_EQ(modeOf(copy), 0750u);
        const QString told = notKept.filter(copy + ": ").join(u'|');
        EXPECT_TRUE(told.contains("user.origin (") && told.contains("access control list")) << notKept.join(u'|').toStdString();
      }
    }
  }
}

}  // namespace
