#include "platform/copied_attributes.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/kept_attributes.h"
#include "platform/sized_value.h"

namespace platform {

namespace {

// The access ACL, as the system stores it (an extended attribute).
constexpr char kAccessAcl[] = "system.posix_acl_access";

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString octal(mode_t mode) { return QStringLiteral("%1").arg(uint(mode & 07777), 4, 8, QLatin1Char('0')); }

// The file's access ACL: empty when it has none (or its file system keeps none); nullopt, with
// errno, when it cannot be read.
std::optional<QByteArray> accessAclOf(int handle) {
  std::optional<QByteArray> acl =
      readSized([handle](char* buffer, size_t size) { return ::fgetxattr(handle, kAccessAcl, buffer, size); });
  if (!acl && (errno == ENODATA || errno == ENOTSUP)) return QByteArray();
  return acl;
}

// A user's or group's name, or its number where the system knows no name for it (copies may
// be made on more than one thread: the reentrant look-ups).
QString userName(uid_t id) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  QByteArray buffer(16384, Qt::Uninitialized);
  if (::getpwuid_r(id, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(id);
}
QString groupName(gid_t id) {
  struct group entry {};
  struct group* found = nullptr;
  QByteArray buffer(16384, Qt::Uninitialized);
  if (::getgrgid_r(id, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
    return QString::fromLocal8Bit(found->gr_name);
  return QString::number(id);
}

// The owner and group the copy has where they are not the file's: a process that may not give
// a file away, or a file system that gives every file the same owner (FAT: the mount's).
QStringList ownerNotKept(const struct stat& from, const struct stat& to) {
  QStringList lost;
  if (to.st_uid != from.st_uid)
    lost << QStringLiteral("its owner %1 (the new file's owner is %2)").arg(userName(from.st_uid), userName(to.st_uid));
  if (to.st_gid != from.st_gid)
    lost << QStringLiteral("its group %1 (the new file's group is %2)").arg(groupName(from.st_gid), groupName(to.st_gid));
  return lost;
}

}  // namespace

mode_t narrowedMode(const struct stat& status, const QByteArray& acl, bool otherGroup) {
  const mode_t special = status.st_mode & (otherGroup ? (S_ISUID | S_ISVTX) : (S_ISUID | S_ISGID | S_ISVTX));
  mode_t user = (status.st_mode >> 6) & 7, group = (status.st_mode >> 3) & 7, other = status.st_mode & 7;
  // The system's form: a version word, then entries of a tag, the permission bits and an id,
  // little-endian.
  constexpr qsizetype kHeader = 4, kEntry = 8;
  constexpr quint16 kUserObject = 0x01, kUser = 0x02, kGroupObject = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
  if (acl.size() >= kHeader) {
    const auto word = [&acl](qsizetype at) { return quint16(quint8(acl[at])) | quint16(quint8(acl[at + 1])) << 8; };
    mode_t mask = 7, groupObject = group, namedUsers = 7, named = 7;
    for (qsizetype at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
      const mode_t bits = word(at + 2) & 7;
      switch (word(at)) {
        case kUserObject: user = bits; break;
        case kGroupObject: groupObject = bits; break;
        case kMask: mask = bits; break;
        case kOther: other = bits; break;
        case kUser: namedUsers &= bits; named &= bits; break;
        case kGroup: named &= bits; break;
        default: break;
      }
    }
    // Without the ACL a named user falls into the owning group or among the others, a named
    // group's member among the others: neither class may grant more than each of them had.
    group = groupObject & mask & (namedUsers & mask);
    other &= named & mask;
  }
  // The new file's group were others (or named) to the file.
  if (otherGroup) group &= other;
  return special | user << 6 | group << 3 | other;
}

QStringList keepAttributesOfCopy(int original, int copy) {
  const KeptAttributes kept = keepAttributes(original, QString(), copy);
  struct stat from {}, to {};
  if (::fstat(original, &from) != 0 || ::fstat(copy, &to) != 0)
    return kept.lost + QStringList{QStringLiteral("its owner, permissions and attributes (%1)").arg(reason(errno))};
  QStringList lost = ownerNotKept(from, to) + kept.lost;
  if (kept.found && kept.ok()) return lost;
  // Its access as the file gave it could not be given: the new file has none but what its
  // permission bits grant, narrowed to what the file granted everyone. A file whose ACL cannot
  // even be read is its owner's alone.
  const std::optional<QByteArray> acl = accessAclOf(original);
  const mode_t mode = acl ? narrowedMode(from, *acl, to.st_gid != from.st_gid) : (from.st_mode & S_IRWXU);
  if (::fremovexattr(copy, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
    lost << QStringLiteral("the access control list it took from its new folder, which could not be taken away (%1)")
                .arg(reason(errno));
  if (::fchmod(copy, mode) != 0) lost << QStringLiteral("its permissions (%1)").arg(reason(errno));
  if (!kept.ok())
    lost << (acl && !acl->isEmpty() ? QStringLiteral("%1, so it grants by its permissions (%2) alone").arg(kept.refusal, octal(mode))
                                    : kept.refusal);
  struct stat given {};
  if (::fstat(copy, &given) == 0 && (given.st_mode & 07777 & ~mode) != 0)
    lost << QStringLiteral("its permissions: the new place gives it %1, more open than the file's %2")
                .arg(octal(given.st_mode), octal(from.st_mode));
  return lost;
}

}  // namespace platform
