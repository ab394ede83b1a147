#include "platform/kept_attributes.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/sized_value.h"

namespace platform {

namespace {

// The access ACL, as the system stores it: an extended attribute whose value the system
// checks and applies (the permission bits follow it).
constexpr char kAccessAcl[] = "system.posix_acl_access";
// A folder's default ACL, which the files made in it take.
constexpr char kDefaultAcl[] = "system.posix_acl_default";
// The file system type of every FUSE mount.
constexpr long kFuseMagic = 0x65735546;

std::function<int(const char*)>& attributeHook() {
  static std::function<int(const char*)> hook;
  return hook;
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file whose attributes are kept: open as a handle, or found at a path (links not followed).
class Source {
 public:
  Source(int handle, const QString& path) : handle_(handle), path_(QFile::encodeName(path)) {}

  bool status(struct stat& st) const {
    return (handle_ >= 0 ? ::fstat(handle_, &st) : ::lstat(path_.constData(), &st)) == 0;
  }
  // The names of its extended attributes (none where its file system keeps none); nullopt,
  // with errno, when they cannot be read.
  std::optional<QList<QByteArray>> names() const {
    const auto list = readSized([this](char* buffer, size_t size) {
      return handle_ >= 0 ? ::flistxattr(handle_, buffer, size) : ::llistxattr(path_.constData(), buffer, size);
    });
    if (!list) {
      if (errno != ENOTSUP) return std::nullopt;
      // A file system that keeps no attributes (vfat, iso9660) has none to keep; a FUSE
      // mount may keep them behind it and not pass them on.
      struct statfs fs {};
      hidden_ = (handle_ >= 0 ? ::fstatfs(handle_, &fs) : ::statfs(path_.constData(), &fs)) == 0 &&
                long(fs.f_type) == kFuseMagic;
      return QList<QByteArray>();
    }
    QList<QByteArray> names = list->split('\0');
    names.removeAll(QByteArray());
    return names;
  }
  std::optional<QByteArray> value(const char* name) const {
    return readSized([this, name](char* buffer, size_t size) {
      return handle_ >= 0 ? ::fgetxattr(handle_, name, buffer, size) : ::lgetxattr(path_.constData(), name, buffer, size);
    });
  }

  // After names(): whether the file system hid the attributes rather than keeping none.
  bool hidden() const { return hidden_; }

 private:
  int handle_;
  QByteArray path_;
  mutable bool hidden_ = false;
};

// Sets `name` to `value` on the file open as `handle`; 0, or the errno of the failure.
int setAttribute(int handle, const char* name, const QByteArray& value) {
  if (attributeHook())
    if (const int error = attributeHook()(name)) return error;
  return ::fsetxattr(handle, name, value.constData(), size_t(value.size()), 0) == 0 ? 0 : errno;
}

// The ACL `acl` (the system's form: a version word, then entries of a tag, the permission bits
// and an id, little-endian) with the owning group given what others have: for a new file whose
// group is another than the file's, whose members were others to the file.
QByteArray owningGroupAsOthers(QByteArray acl) {
  constexpr qsizetype kHeader = 4, kEntry = 8;
  constexpr quint16 kGroupObject = 0x04, kOther = 0x20;
  const auto tagAt = [&acl](qsizetype at) { return quint16(quint8(acl[at])) | quint16(quint8(acl[at + 1])) << 8; };
  qsizetype group = -1, other = -1;
  for (qsizetype at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    if (tagAt(at) == kGroupObject) group = at;
    if (tagAt(at) == kOther) other = at;
  }
  if (group >= 0) {
    acl[group + 2] = other >= 0 ? acl[other + 2] : '\0';
    acl[group + 3] = other >= 0 ? acl[other + 3] : '\0';
  }
  return acl;
}

// Whether the name is of an attribute that says who may do what with the file (the ACL and its
// kind): one that cannot be given refuses the replacement.
bool isAccessAttribute(const QByteArray& name) { return name.startsWith("system."); }

}  // namespace

KeptAttributes keepAttributes(int original, const QString& originalPath, int copy) {
  KeptAttributes kept;
  const Source source(original, originalPath);
  struct stat from {}, to {};
  // A regular file, or a folder whose copy is a folder (a copied folder carries its own).
  if (!source.status(from) || !(S_ISREG(from.st_mode) || S_ISDIR(from.st_mode)) || ::fstat(copy, &to) != 0 ||
      (to.st_mode & S_IFMT) != (from.st_mode & S_IFMT))
    return kept;
  kept.found = true;
  const auto refuse = [&kept](const QString& why) {
    kept.refusal = why;
    return kept;
  };

  // The owner and group first: a change of owner takes away attributes that grant privileges
  // (file capabilities) and the set-user-ID bits, which are given after it. Where the process
  // may not give them (only root gives a file away; a member may set a group of theirs), the
  // new file stays with its own, as any newly written file would.
  if (to.st_uid != from.st_uid || to.st_gid != from.st_gid) {
    if (::fchown(copy, from.st_uid, from.st_gid) != 0 && ::fchown(copy, uid_t(-1), from.st_gid) != 0) {
      // Neither: the new file keeps this process's owner and group.
    }
    // As far as it went.
    if (::fstat(copy, &to) != 0) return refuse(reason(errno));
  }
  kept.ownerKept = to.st_uid == from.st_uid && to.st_gid == from.st_gid;
  // A group that is not the file's gets no more than others had (its members were others to
  // the file), and no set-group-ID bit.
  const bool otherGroup = to.st_gid != from.st_gid;
  mode_t mode = from.st_mode & 07777;
  if (otherGroup) mode &= ~S_ISGID;

  const std::optional<QList<QByteArray>> names = source.names();
  if (!names) return refuse(QStringLiteral("its extended attributes cannot be read (%1)").arg(reason(errno)));
  kept.attributesHidden = source.hidden();

  // The attributes that say nothing of access, while the new file is still private and this
  // process may set them.
  for (const QByteArray& name : *names) {
    if (isAccessAttribute(name)) continue;
    const std::optional<QByteArray> value = source.value(name.constData());
    const int error = value ? setAttribute(copy, name.constData(), *value) : errno;
    // Gone since it was listed: nothing to keep.
    if (error != 0 && error != ENODATA) kept.lost << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name), reason(error));
  }

  // The ACL (and any other access attribute), while the new file is still private: setting it
  // sets the permission bits it covers, the group's bits to its mask.
  std::optional<QByteArray> acl;
  for (const QByteArray& name : *names) {
    if (!isAccessAttribute(name)) continue;
    std::optional<QByteArray> value = source.value(name.constData());
    if (!value && errno == ENODATA) continue;
    if (value && otherGroup && name == kAccessAcl) value = owningGroupAsOthers(*value);
    const int error = value ? setAttribute(copy, name.constData(), *value) : errno;
    const QString what = name == kAccessAcl ? QStringLiteral("its access control list")
                                            : QStringLiteral("its access attribute %1").arg(QString::fromUtf8(name));
    if (error != 0) return refuse(QStringLiteral("%1 cannot be given to the new file (%2)").arg(what, reason(error)));
    if (name == kAccessAcl) acl = value;
  }
  // Without an ACL the mode's group bits are the group's own.
  if (otherGroup && !acl) mode = (mode & ~S_IRWXG) | ((mode & S_IRWXO) << 3);
  // A new file takes an ACL from its folder's default ACL; the file it replaces had none, and
  // the mode given next would widen it (its group bits become that ACL's mask).
  if (!acl && ::fremovexattr(copy, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
    return refuse(QStringLiteral("the access control list it took from its folder cannot be taken away (%1)")
                      .arg(reason(errno)));
  // A new folder takes its folder's default ACL as its own too, which would give the files made
  // in it later what the folder it copies did not.
  if (S_ISDIR(from.st_mode) && !names->contains(QByteArray(kDefaultAcl)) && ::fremovexattr(copy, kDefaultAcl) != 0 &&
      errno != ENODATA && errno != ENOTSUP)
    return refuse(QStringLiteral("the default access control list it took from its folder cannot be taken away (%1)")
                      .arg(reason(errno)));

  // The mode, which only adds what the ACL does not hold (the set-user-ID, set-group-ID and
  // sticky bits): its permission bits are those the ACL set, the group's bits its mask.
  if (::fchmod(copy, mode) != 0)
    return refuse(QStringLiteral("its permissions cannot be given to the new file (%1)").arg(reason(errno)));

  // What the new file grants, read back: nothing the file did not.
  struct stat given {};
  if (::fstat(copy, &given) != 0) return refuse(reason(errno));
  if ((given.st_mode & 07777 & ~mode) != 0)
    return refuse(QStringLiteral("the new file's permissions would be wider than the file's"));
  if (acl) {
    const std::optional<QByteArray> now = readSized([copy](char* buffer, size_t size) {
      return ::fgetxattr(copy, kAccessAcl, buffer, size);
    });
    if (!now || *now != *acl) return refuse(QStringLiteral("the new file's access control list is not the file's"));
  }
  return kept;
}

void setKeptAttributeHook(std::function<int(const char* name)> hook) { attributeHook() = std::move(hook); }

}  // namespace platform
