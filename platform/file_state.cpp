#include "platform/file_state.h"
#include "platform/open_file.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<qint64> settleMs{FileState::SettleMs};

struct FrozenTimes {
  std::atomic<quint64> device{0}, inode{0};
  std::atomic<qint64> ns{0};
  std::atomic<bool> on{false};
};
FrozenTimes frozen;

qint64 nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

FileState FileState::of(const struct ::stat& status) {
  FileState state{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), nanoseconds(status.st_mtim),
                  nanoseconds(status.st_ctim)};
  if (frozen.on.load() && state.device == frozen.device.load() && state.inode == frozen.inode.load())
    state.modifiedNs = state.changedNs = frozen.ns.load();
  return state;
}

FileState FileState::at(const QString& path) {
  struct ::stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  return of(status);
}

FileState FileState::ofHandle(int handle) {
  struct ::stat status {};
  if (handle < 0 || ::fstat(handle, &status) != 0) return {};
  return of(status);
}

bool FileState::settled() const {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::max(modifiedNs, changedNs) < nanoseconds(now) - settleMs.load() * 1000000;
}

OpenedFile::~OpenedFile() {
  if (handle_ >= 0) ::close(handle_);
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(handle_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

OpenedFile OpenedFile::open(const QString& path) {
  // Non-blocking, so that a pipe put in the file's place does not keep the open waiting.
  return OpenedFile(openRegular(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

QString OpenedFile::path() const { return QString::fromLatin1(handlePath(handle_)); }

namespace {

// A lease of Type on the file open as Handle: 0 when granted, else the reason (EAGAIN or
// EBUSY: another process has the file open as the lease forbids).
int takeLease(int Handle, int Type) {
  // A process that opens the file while the lease is held breaks it with a signal to this
  // process: SIGURG, ignored unless handled, rather than SIGIO, which would end it.
  ::fcntl(Handle, F_SETSIG, SIGURG);
  return ::fcntl(Handle, F_SETLEASE, Type) == 0 ? 0 : errno;
}

bool heldByAnother(int Error) { return Error == EAGAIN || Error == EBUSY; }

// The file systems that keep their files in this machine's kernel alone: every open of a file
// passes the one kernel that grants the lease, so a lease granted means nobody has it open as
// the lease forbids. A FUSE file system (sshfs, bindfs), a network file system (NFS, SMB, 9p,
// Ceph) or a union of folders (overlayfs) grants leases all the same, but its files are also
// opened elsewhere -- on another machine, in the folder behind the mount -- where the lease
// sees nothing.
bool kernelAloneOpens(unsigned long type) {
  constexpr unsigned long kXfs = 0x58465342, kJfs = 0x3153464a, kF2fs = 0xf2f52010, kNilfs = 0x3434,
                          kZfs = 0x2fc12fc1, kBcachefs = 0xca451a4e, kExfat = 0x2011bab0, kNtfs3 = 0x7366746e,
                          kVfat = 0x4d44, kHfsplus = 0x482b;
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case kXfs:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case kF2fs:
    case kJfs:
    case REISERFS_SUPER_MAGIC:
    case kNilfs:
    case kZfs:
    case kBcachefs:
    case kExfat:
    case kNtfs3:
    case kVfat:
    case kHfsplus:
      return true;
    default:
      return false;
  }
}

// Whether a lease on the file open as `handle` sees every process that opens the file.
bool leasesSeeEveryOpener(int handle) {
  struct statfs system {};
  return ::fstatfs(handle, &system) == 0 && kernelAloneOpens((unsigned long)(system.f_type));
}

}  // namespace

bool leasesSeeEveryOpenerOf(int handle) { return handle >= 0 && leasesSeeEveryOpener(handle); }

FileWriters writersOf(int handle) {
  if (handle < 0 || !leasesSeeEveryOpener(handle)) return FileWriters::Unknown;
  const int error = takeLease(handle, F_RDLCK);
  if (error == 0) {
    ::fcntl(handle, F_SETLEASE, F_UNLCK);
    return FileWriters::None;
  }
  return heldByAnother(error) ? FileWriters::Some : FileWriters::Unknown;
}

namespace {

// "MAJ:MIN" as the lock table writes a device: each number in hexadecimal, at least two digits.
QByteArray lockTableDevice(quint64 majorNumber, quint64 minorNumber) {
  return QByteArray::number(majorNumber, 16).rightJustified(2, '0') + ':' +
         QByteArray::number(minorNumber, 16).rightJustified(2, '0');
}

// The device of the file system the file open as `handle` lies on, as the lock table names it:
// the device of the file system's own superblock. That is the file's status device (st_dev)
// on most file systems, but not on Btrfs, which gives each subvolume a device of its own in
// the status, even the top one. The mount table of this process names the superblock's
// device for each mount; the handle's mount is found by its number (fdinfo's mnt_id). Empty
// when it cannot be told.
QByteArray fileSystemDevice(int handle) {
  QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(handle));
  if (!info.open(QIODevice::ReadOnly)) return {};
  QByteArray mount;
  for (const QByteArray& line : info.readAll().split('\n'))
    if (line.startsWith("mnt_id:")) mount = line.mid(7).trimmed();
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  if (mount.isEmpty() || !mounts.open(QIODevice::ReadOnly)) return {};
  // "36 35 0:41 / /mnt rw,relatime - btrfs /dev/loop0 rw": the mount's number, its parent's,
  // and the superblock's device in decimal.
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    if (!line.startsWith(mount + ' ')) continue;
    const QList<QByteArray> fields = line.split(' ');
    const QList<QByteArray> device = fields.size() > 2 ? fields[2].split(':') : QList<QByteArray>();
    bool majorOk = false, minorOk = false;
    const quint64 majorNumber = device.size() == 2 ? device[0].toULongLong(&majorOk) : 0;
    const quint64 minorNumber = device.size() == 2 ? device[1].toULongLong(&minorOk) : 0;
    return majorOk && minorOk ? lockTableDevice(majorNumber, minorNumber) : QByteArray();
  }
  return {};
}

}  // namespace

bool leasedByAnotherProcess(int handle) {
  struct ::stat status {};
  if (handle < 0 || ::fstat(handle, &status) != 0) return false;
  // "1: LEASE  ACTIVE    READ  1234 08:02:5678 0 EOF": the holder's process and the file's
  // device (its major and minor numbers in hexadecimal) and inode.
  const QByteArray inode = ':' + QByteArray::number(quint64(status.st_ino)) + ' ';
  const QByteArray self = QByteArray::number(qint64(::getpid()));
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return false;
  const QByteArray table = locks.readAll();
  // The devices the file may be named under: its status device first (right on most file
  // systems, and asked of no other file), its file system's own only when a lease of another
  // device names the same inode. Inode numbers repeat from one Btrfs subvolume to the next
  // and the table tells no subvolume from another: a lease on a file of the same number in
  // another subvolume is taken for one on this file, so that a save goes through a new copy
  // rather than ask a holder to let go.
  const QByteArray statusDevice = lockTableDevice(major(status.st_dev), minor(status.st_dev));
  QByteArray ownDevice;
  bool ownDeviceAsked = false;
  // The table holds every lock of the system (a browser's databases, a desktop's files) and
  // every save looks: only the lines that name the file's inode are taken apart.
  for (qsizetype at = table.indexOf(inode); at >= 0; at = table.indexOf(inode, at + 1)) {
    const qsizetype begin = table.lastIndexOf('\n', at) + 1;
    const qsizetype end = table.indexOf('\n', at);
    const QList<QByteArray> fields = table.mid(begin, end < 0 ? -1 : end - begin).simplified().split(' ');
    // A blocked request ("1: -> LEASE ...") is nobody's lease.
    if (fields.size() <= 5 || fields[1] != "LEASE" || fields[4] == self) continue;
    const QByteArray& file = fields[5];
    const qsizetype split = file.lastIndexOf(':');
    if (split < 0 || file.mid(split) + ' ' != inode) continue;
    const QByteArray device = file.left(split);
    if (device == statusDevice) return true;
    if (!ownDeviceAsked) {
      ownDevice = fileSystemDevice(handle);
      ownDeviceAsked = true;
    }
    if (!ownDevice.isEmpty() && device == ownDevice) return true;
  }
  return false;
}

int openUnlessLeased(const char* path, int flags, bool* leased) {
  const int reader = openRegular(path, O_RDONLY | flags);
  *leased = leasedByAnotherProcess(reader);
  if (reader < 0 || *leased) return reader;
  const int writer = openRegular(handlePath(reader).constData(), O_RDWR | flags);
  const int error = errno;
  // Taken in the instant between: the same, through the handle open for reading.
  *leased = writer < 0 && heldByAnotherProgram(error);
  if (*leased) return reader;
  ::close(reader);
  errno = error;
  return writer;
}

FileHold holdAlone(int handle) {
  if (handle < 0 || !leasesSeeEveryOpener(handle)) return FileHold::Unknown;
  const int error = takeLease(handle, F_WRLCK);
  return error == 0 ? FileHold::Held : heldByAnother(error) ? FileHold::Shared : FileHold::Unknown;
}

void FileState::setSettleMs(qint64 ms) { settleMs = ms < 0 ? SettleMs : ms; }

void FileState::freezeTimes(quint64 device, quint64 inode, qint64 ns) {
  frozen.on = false;
  frozen.device = device;
  frozen.inode = inode;
  frozen.ns = ns;
  frozen.on = true;
}

void FileState::unfreezeTimes() { frozen.on = false; }

}  // namespace platform
