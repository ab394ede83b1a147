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

bool leasedByAnotherProcess(int handle) {
  struct ::stat status {};
  if (handle < 0 || ::fstat(handle, &status) != 0) return false;
  // "1: LEASE  ACTIVE    READ  1234 08:02:5678 0 EOF": the holder's process and the file's
  // device (its major and minor numbers in hexadecimal) and inode.
  const QByteArray file = QByteArray::number(major(status.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(minor(status.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(quint64(status.st_ino));
  const QByteArray self = QByteArray::number(qint64(::getpid()));
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return false;
  const QByteArray table = locks.readAll();
  // The table holds every lock of the system (a browser's databases, a desktop's files) and
  // every save looks: only the lines that name the file are taken apart.
  const QByteArray named = ' ' + file + ' ';
  for (qsizetype at = table.indexOf(named); at >= 0; at = table.indexOf(named, at + 1)) {
    const qsizetype begin = table.lastIndexOf('\n', at) + 1;
    const qsizetype end = table.indexOf('\n', at);
    const QList<QByteArray> fields = table.mid(begin, end < 0 ? -1 : end - begin).simplified().split(' ');
    // A blocked request ("1: -> LEASE ...") is nobody's lease.
    if (fields.size() > 5 && fields[1] == "LEASE" && fields[5] == file && fields[4] != self) return true;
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
