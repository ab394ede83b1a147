// A save's copy takes the place of a file only with everything the file carries besides its
// bytes: its owner and group, its mode, its ACL (entries and mask) and its other extended
// attributes, read back by getfattr and getfacl; and it is never more open than the file on
// the way (private while it is written, the ACL before the mode). An ACL the copy took from
// its folder and the file had not is taken away. An attribute the process may not set is
// named, and the save goes on; a save that cannot keep the ACL is refused, the file left byte
// for byte. A compacted database is held to the same.
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/database.h"
#include "platform/kept_attributes.h"
#include "platform/safe_write.h"
#include "platform/save_copies.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/other_user.h"
#include "support/qstring_print.h"

namespace {

struct stat statusOf(const QString& Path) {
  struct stat Status {};
  EXPECT_EQ(::lstat(QFile::encodeName(Path).constData(), &Status), 0) << Path.toStdString();
  return Status;
}

// A file of another user where the process may give one (root), else its own, with the mode
// 0640, then the ACL entry user:daemon:rw (the mask rw: the mode's group bits now read rw,
// though the group itself may only read), an attribute of the user's namespace, and where
// root runs, attributes of the trusted and security namespaces.
void giveAttributes(const QString& File) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(File).constData(), kUnprivilegedId, kUnprivilegedId), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0640), 0);
  ASSERT_TRUE(setfacl(File, QStringLiteral("u:daemon:rw")));
  ASSERT_TRUE(setfattr(File, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
  if (::geteuid() == 0) {
    ASSERT_TRUE(setfattr(File, QStringLiteral("trusted.shelf"), QStringLiteral("B4")));
    ASSERT_TRUE(setfattr(File, QStringLiteral("security.label"), QStringLiteral("music")));
  }
}

// Both ways a file is saved through a copy: written anew (a playlist, a template), and
// rewritten from its own contents (a tag before the audio).
struct Writer {
  const char* name;
  bool (*save)(const QString& File, const QByteArray& Bytes, QString* Error, platform::SaveNotes* Notes);
};
const Writer kWriters[] = {
    {"written anew",
     [](const QString& File, const QByteArray& Bytes, QString* Error, platform::SaveNotes* Notes) {
       platform::SafeWriter Out(File);
       const bool Done = Out.open() && Out.write(Bytes) && Out.commit();
       *Error = Out.errorString();
       *Notes = Out.notes();
       return Done;
     }},
    {"rewritten from its contents",
     [](const QString& File, const QByteArray& Bytes, QString* Error, platform::SaveNotes* Notes) {
       platform::SafeWriter Out(File);
       const bool Done = Out.openForRewrite() && Out.write(Bytes) && Out.copyFrom(*Out.original(), 4) && Out.commit();
       *Error = Out.errorString();
       *Notes = Out.notes();
       return Done;
     }},
};

class KeptAttributes : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::setSaveCopyStepHook({});
    platform::setKeptAttributeHook({});
  }
  AttributeFolder folder;
};

TEST_F(KeptAttributes, TheNewFileHasEverythingTheFileHadAndIsNeverMoreOpenOnTheWay) {
  for (const Writer& W : kWriters) {
    SCOPED_TRACE(W.name);
    const QString File = folder.filePath(QStringLiteral("song.mp3"));
    writeFile(File, "song");
    ASSERT_NO_FATAL_FAILURE(giveAttributes(File));
    const QString Attributes = getfattr(File), Acl = getfacl(File);
    ASSERT_TRUE(Attributes.contains(QLatin1String("user.origin")) && Acl.contains(QLatin1String("user:daemon:rw-")))
        << Attributes.toStdString() << Acl.toStdString();
    const struct stat Before = statusOf(File);
    // While the copy is written it is private; from the moment it has the file's ACL it has
    // exactly the file's.
    int Looks = 0;
    platform::setSaveCopyStepHook([&](platform::SaveCopyStep Step, const QString& Copy) {
      if (Step == platform::SaveCopyStep::Created || Step == platform::SaveCopyStep::Written) {
        ++Looks;
        EXPECT_EQ(statusOf(Copy).st_mode & 077, 0u) << "the copy is open to others while it is written: " << getfacl(Copy).toStdString();
      } else if (Step == platform::SaveCopyStep::Flushed || Step == platform::SaveCopyStep::Looked) {
        ++Looks;
        EXPECT_EQ(getfacl(Copy), Acl) << "the copy about to take the file's place";
      }
    });
    QString Error;
    platform::SaveNotes Notes;
    ASSERT_TRUE(W.save(File, "new contents", &Error, &Notes)) << Error.toStdString();
    platform::setSaveCopyStepHook({});
    EXPECT_EQ(Looks, 4);
    EXPECT_TRUE(readFileBytes(File).startsWith("new contents"));
    EXPECT_NE(statusOf(File).st_ino, Before.st_ino) << "the file was not replaced by a copy";
    EXPECT_EQ(getfattr(File), Attributes);
    EXPECT_EQ(getfacl(File), Acl);
    EXPECT_EQ(statusOf(File).st_uid, Before.st_uid);
    EXPECT_EQ(statusOf(File).st_gid, Before.st_gid);
    EXPECT_EQ(statusOf(File).st_mode, Before.st_mode);
    EXPECT_TRUE(Notes.clean()) << Notes.attributesNotKept.join(u',').toStdString();
    QFile::remove(File);
  }
}

// A folder whose default ACL gives a user access to every new file, and a file made before
// that, without an ACL: the copy takes the folder's ACL as it is made, which the file's mode
// would then widen into real access. The saved file has no ACL, as the file had none.
TEST_F(KeptAttributes, TheNewFileTakesNoACLFromItsFolderThatTheFileHadNot) {
  const QString File = folder.filePath(QStringLiteral("song.mp3"));
  writeFile(File, "song");
  ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0664), 0);
  ASSERT_TRUE(setfacl(folder.path(), QStringLiteral("d:u:daemon:rw")));
  const QString Acl = getfacl(File);
  ASSERT_FALSE(Acl.contains(QLatin1String("daemon"))) << Acl.toStdString();
  for (const Writer& W : kWriters) {
    SCOPED_TRACE(W.name);
    QString Error;
    platform::SaveNotes Notes;
    ASSERT_TRUE(W.save(File, "new contents", &Error, &Notes)) << Error.toStdString();
    EXPECT_EQ(getfacl(File), Acl);
    EXPECT_EQ(statusOf(File).st_mode & 07777, 0664u);
  }
}

// What the process may not set is named, and the save goes on: an attribute of the security
// namespace that root gave the file, saved by its owner without privileges, and an attribute
// the file system refuses (told by the test seam). Everything else is kept.
TEST_F(KeptAttributes, AnAttributeThatCannotBeKeptIsNamedAndTheSaveGoesOn) {
  AttributeFolder reach(AttributeFolder::OthersReach);
  ASSERT_TRUE(setMode(reach.path(), 0777));
  struct Case {
    const char* what;
    const char* lost;
    bool unprivileged;
  };
  const Case cases[] = {{"security namespace, unprivileged owner", "security.label", true},
                        {"refused by the file system", "user.origin", false}};
  for (const Case& C : cases) {
    SCOPED_TRACE(C.what);
    if (C.unprivileged && ::geteuid() != 0) {
      std::printf("Only root gives a file an attribute of the security namespace: \"%s\" not tried\n", C.what);
      continue;
    }
    for (const Writer& W : kWriters) {
      SCOPED_TRACE(W.name);
      const QString File = reach.filePath(QString::fromLatin1(C.what) + u' ' + QString::fromLatin1(W.name));
      writeFile(File, "song");
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.origin"), QStringLiteral("ripped by hand")));
      ASSERT_TRUE(setfattr(File, QStringLiteral("user.rating"), QStringLiteral("5")));
      if (C.unprivileged) {
        ASSERT_TRUE(setfattr(File, QStringLiteral("security.label"), QStringLiteral("music")));
        ASSERT_EQ(::chown(QFile::encodeName(File).constData(), kUnprivilegedId, kUnprivilegedId), 0);
      } else {
        platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "user.origin") ? 0 : ENOTSUP; });
      }
      const auto Save = [&] {
        QString Error;
        platform::SaveNotes Notes;
        if (!W.save(File, "new contents", &Error, &Notes)) {
          std::printf("the save failed: %s\n", qPrintable(Error));
          return false;
        }
        const bool Named = Notes.attributesNotKept.size() == 1 &&
                           Notes.attributesNotKept.first().startsWith(QLatin1String(C.lost) + QStringLiteral(" ("));
        if (!Named) std::printf("named as lost: %s\n", qPrintable(Notes.attributesNotKept.join(u',')));
        return Named;
      };
      EXPECT_TRUE(C.unprivileged ? runUnprivileged(Save) : Save());
      EXPECT_TRUE(readFileBytes(File).startsWith("new contents"));
      const QString Kept = getfattr(File);
      EXPECT_TRUE(Kept.contains(QLatin1String("user.rating"))) << Kept.toStdString();
      EXPECT_EQ(Kept.contains(QLatin1String("user.origin")), C.unprivileged) << Kept.toStdString();
    }
    platform::setKeptAttributeHook({});
  }
}

// A user without privileges who may write a file of another user and group through an ACL
// entry of their own cannot give a new copy that owner or group: the save writes the file
// where it stands instead, and it keeps its owner, group, inode and ACL.
TEST_F(KeptAttributes, ASaveThatCannotGiveTheFileItsOwnerAndGroupWritesItWhereItStands) {
  if (::geteuid() != 0) {
    std::printf("Only root makes a file of a group the saving user is no member of: not tried\n");
    return;
  }
  AttributeFolder reach(AttributeFolder::OthersReach);
  ASSERT_TRUE(setMode(reach.path(), 0777));
  for (const Writer& W : kWriters) {
    SCOPED_TRACE(W.name);
    const QString File = reach.filePath(QString::fromLatin1(W.name));
    writeFile(File, "song");
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0660), 0);
    ASSERT_TRUE(setfacl(File, QStringLiteral("u:%1:rw").arg(kUnprivilegedId)));
    const QString Acl = getfacl(File);
    const struct stat Before = statusOf(File);
    EXPECT_TRUE(runUnprivileged([&] {
      QString Error;
      platform::SaveNotes Notes;
      if (W.save(File, "new contents", &Error, &Notes) && Notes.clean()) return true;
      std::printf("the save failed or was not clean: %s\n", qPrintable(Error));
      return false;
    }));
    EXPECT_TRUE(readFileBytes(File).startsWith("new contents"));
    const struct stat After = statusOf(File);
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_uid, 0u);
    EXPECT_EQ(After.st_gid, 0u);
    EXPECT_EQ(After.st_mode, Before.st_mode);
    EXPECT_EQ(getfacl(File), Acl);
    for (const QString& Name : QDir(reach.path()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(platform::isSaveCopyName(Name) || platform::isKeptBytesName(Name)) << "left behind: " << Name.toStdString();
  }
}

// Runs `check` in a child process that cannot give a file any group but the user's own primary
// group, though the user belongs to others: in a user namespace of its own that maps only the
// user's id and primary group, and may not change its groups, no other group can be given to a
// file. True when `check` returned true there.
bool runWithOnlyThePrimaryGroup(const std::function<bool()>& check) {
  const std::string user = std::to_string(::geteuid()), group = std::to_string(::getegid());
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const auto put = [](const char* file, const std::string& text) {
      const int handle = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool done = handle >= 0 && ::write(handle, text.data(), text.size()) == ssize_t(text.size());
      if (handle >= 0) ::close(handle);
      return done;
    };
    if (::unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", user + ' ' + user + " 1") || !put("/proc/self/gid_map", group + ' ' + group + " 1")) {
      std::printf("no user namespace of its own: %s\n", std::strerror(errno));
      ::_exit(3);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A group of the user's other than the primary one; nullopt when the user belongs to no other.
std::optional<gid_t> secondGroup() {
  std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

// A compaction's copy that cannot be given the database's group (its user is no member of
// it) is of the user's own group, which gets no more than others had: with an ACL (an entry
// of the user's own, the group's entry then as others'), and without one (the mode's group
// bits as others'). Root makes the database of root's group and compacts as another user; a
// user without privileges makes it of a second group of theirs and compacts where only the
// primary group can be given. A user of one group only cannot make such a file: the test fails.
TEST_F(KeptAttributes, ACompactedDatabaseOfAnotherGroupGivesThatGroupNoMoreThanOthersHad) {
  const bool root = ::geteuid() == 0;
  const std::optional<gid_t> second = root ? std::optional<gid_t>(0) : secondGroup();
  ASSERT_TRUE(second.has_value())
      << "the user belongs to one group only, so no database of a group the compacting user is no member of can "
         "be made: run as root, or as a member of a second group";
  const uid_t compactor = root ? kUnprivilegedId : ::geteuid();
  const gid_t compactorGroup = root ? kUnprivilegedId : ::getegid();
  const auto compactAs = root ? runUnprivileged : runWithOnlyThePrimaryGroup;
  AttributeFolder reach(AttributeFolder::OthersReach);
  if (root) {
    ASSERT_TRUE(setMode(reach.path(), 0777));
  }
  const struct {
    const char* name;
    uid_t owner;
    bool acl;
  } cases[] = {{"with an ACL.vdf", root ? 0 : compactor, true}, {"without an ACL.vdf", compactor, false}};
  for (const auto& C : cases) {
    SCOPED_TRACE(C.name);
    const QString File = reach.filePath(QString::fromLatin1(C.name));
    {
      platform::Connection Db(File, platform::Connection::Mode::CreateNew);
      Db.execute(QStringLiteral("CREATE TABLE t (x TEXT)"));
      Db.execute(QStringLiteral("INSERT INTO t VALUES ('row')"));
    }
    ASSERT_EQ(::chown(QFile::encodeName(File).constData(), C.owner, *second), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), C.acl ? 0660 : 0664), 0);
    if (C.acl) {
      ASSERT_TRUE(setfacl(File, QStringLiteral("u:%1:rw").arg(compactor)));
    }
    const struct stat Before = statusOf(File);
    EXPECT_TRUE(compactAs([&] {
      try {
        platform::Connection::compact(File);
        return true;
      } catch (const platform::DatabaseError& e) {
        std::printf("the compaction failed: %s\n", qPrintable(e.message()));
        return false;
      }
    }));
    const struct stat After = statusOf(File);
    EXPECT_NE(After.st_ino, Before.st_ino) << "not compacted";
    EXPECT_EQ(After.st_gid, compactorGroup);
    const QString Acl = getfacl(File);
    if (C.acl) {
      EXPECT_TRUE(Acl.contains(QLatin1String("group::---")) && Acl.contains(QLatin1String("other::---")) &&
                  Acl.contains(QStringLiteral("user:%1:rw-").arg(QString::fromLocal8Bit(::getpwuid(compactor)->pw_name))))
          << Acl.toStdString();
    } else {
      EXPECT_EQ(After.st_mode & 07777, 0644u) << Acl.toStdString();
      EXPECT_FALSE(Acl.contains(QLatin1String("mask::"))) << Acl.toStdString();
    }
  }
}

// A file system that does not take the ACL on the new file (told by the test seam): the
// save is refused with the reason, the file stays byte for byte with its ACL, no copy stays.
TEST_F(KeptAttributes, ASaveThatCannotKeepTheACLIsRefused) {
  const QString File = folder.filePath(QStringLiteral("song.mp3"));
  writeFile(File, "song");
  ASSERT_NO_FATAL_FAILURE(giveAttributes(File));
  const QString Attributes = getfattr(File), Acl = getfacl(File);
  platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "system.posix_acl_access") ? 0 : ENOTSUP; });
  for (const Writer& W : kWriters) {
    SCOPED_TRACE(W.name);
    QString Error;
    platform::SaveNotes Notes;
    EXPECT_FALSE(W.save(File, "new contents", &Error, &Notes));
    EXPECT_TRUE(Error.contains(QLatin1String("access control list"))) << Error.toStdString();
    EXPECT_EQ(readFileBytes(File), "song");
    EXPECT_EQ(getfattr(File), Attributes);
    EXPECT_EQ(getfacl(File), Acl);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
  }
}

// A compaction's copy is the database's in all of this too; one that cannot keep an attribute
// leaves the database as it is (a compaction is never needed).
TEST_F(KeptAttributes, ACompactedDatabaseKeepsTheFilesAttributesOrLeavesItAsItIs) {
  const QString File = folder.filePath(QStringLiteral("library.vdf"));
  {
    platform::Connection Db(File, platform::Connection::Mode::CreateNew);
    Db.execute(QStringLiteral("CREATE TABLE t (x TEXT)"));
    for (int i = 0; i < 200; ++i) Db.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(500, u'x')});
    Db.execute(QStringLiteral("DELETE FROM t"));
  }
  ASSERT_NO_FATAL_FAILURE(giveAttributes(File));
  const QString Attributes = getfattr(File), Acl = getfacl(File);
  const struct stat Before = statusOf(File);
  platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "user.origin") ? 0 : EPERM; });
  EXPECT_THROW(platform::Connection::compact(File), platform::DatabaseError);
  EXPECT_EQ(statusOf(File).st_ino, Before.st_ino) << "replaced by a copy that lost an attribute";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("library.vdf")});
  platform::setKeptAttributeHook({});
  platform::Connection::compact(File);
  EXPECT_NE(statusOf(File).st_ino, Before.st_ino) << "not compacted";
  EXPECT_LT(statusOf(File).st_size, Before.st_size);
  EXPECT_EQ(getfattr(File), Attributes);
  EXPECT_EQ(getfacl(File), Acl);
  EXPECT_EQ(statusOf(File).st_mode, Before.st_mode);
}

}  // namespace
