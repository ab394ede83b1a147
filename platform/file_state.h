#pragma once
// The state of a file as its status tells it, for a reader that takes the file's bytes later
// than its first look and must know whether they are still the ones it looked at.

#include <QString>
#include <QtGlobal>
#include <utility>

struct stat;

namespace platform {

// What tells one state of a file from another without reading its bytes: the file itself
// (device and inode), its size, and the times of its last modification and of its last
// change of status, to the nanosecond. Writing the file, putting another file in its place,
// or setting its modification time back all give another state -- except that two changes
// within one tick of the clock the file system takes its times from leave the same times.
struct FileState {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = -1;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool operator==(const FileState&) const = default;
  // The state a status call gave.
  static FileState of(const struct ::stat& status);
  // The state of the file `path` leads to now (links followed); the empty state (size -1)
  // when it leads to none.
  static FileState at(const QString& path);
  // The state of the file open as `handle`; a size of -1 when it cannot be asked.
  static FileState ofHandle(int handle);

  // Whether any later change of the file is sure to give another state: its last change
  // lies so far back (SettleMs; two seconds for the file systems with the coarsest times)
  // that a change from now on gets later times. A file changed just now, or with times in
  // the future, is not settled.
  bool settled() const;
  static constexpr qint64 SettleMs = 3000;
  // Replaces SettleMs (tests); a negative value restores it.
  static void setSettleMs(qint64 ms);
  // Tests: the times of the one file (device, inode) read as `ns` whatever they are, as on a
  // file system whose clock moves in steps so coarse that every change of the file falls in
  // one tick; unfreezeTimes() ends it.
  static void freezeTimes(quint64 device, quint64 inode, qint64 ns);
  static void unfreezeTimes();
};

// A file held open for reading: closed when the object goes.
class OpenedFile {
 public:
  OpenedFile() = default;
  explicit OpenedFile(int handle) : handle_(handle) {}
  ~OpenedFile();
  OpenedFile(OpenedFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  // The file `path` leads to now, for reading; an invalid object when it cannot be opened.
  static OpenedFile open(const QString& path);
  bool isValid() const { return handle_ >= 0; }
  int handle() const { return handle_; }
  // A path that leads to this very file, even once its name leads elsewhere or is gone.
  QString path() const;
  FileState state() const { return FileState::ofHandle(handle_); }

 private:
  int handle_ = -1;
};

// Whether a process holds a file open for writing: one that rewrites it in place (an editor
// saving it, `cp` over it) holds it so from its emptying to its last byte, pauses included.
enum class FileWriters {
  None,     // no process holds it open for writing now
  Some,     // a process (this one or another) holds it open for writing
  Unknown,  // it cannot be told: the file belongs to another user, or its file system cannot say
            // (leasesSeeEveryOpenerOf)
};
// Asked of the file open (for reading only) as `handle`, through a read lease, which the
// system grants only while nobody holds the file open for writing; a lease granted is
// given back at once. Only where the lease sees every opener of the file (below): elsewhere
// Unknown.
FileWriters writersOf(int handle);

// Whether a lease on the file open as `handle` sees every process that opens it: only on the
// file systems this machine's kernel keeps alone (ext2/3/4, XFS, Btrfs, tmpfs, F2FS, ...). A
// FUSE file system (sshfs, bindfs), a network one (NFS, SMB, 9p, Ceph), an overlay and any
// file system not known here grant leases too, but their files are also opened where the
// lease cannot see (another machine, the folder behind the mount): there the answers of
// writersOf and holdAlone are Unknown.
bool leasesSeeEveryOpenerOf(int handle);

// Whether another process holds a lease on the file open as `handle`, as the system lists its
// leases (/proc/locks). Asked without opening the file for writing: such an open would ask that
// process to let go, and until it has, nobody may take a lease on the file -- writersOf would
// answer Some for the rest of the system's lease-break time. The table names a file by its file
// system's own device, which on Btrfs is not the one the file's status gives: there it is
// found through the mount the handle lies on.
bool leasedByAnotherProcess(int handle);

// The regular file `path` opened for reading and writing (openRegular, with `flags` besides),
// unless another process holds a lease on it: then it is opened for reading only, and *leased
// is set, without asking that process to let go. The name is looked up once: the file opened
// for writing is the one whose leases were looked at. -1, with errno, when it cannot be opened
// at all (EWOULDBLOCK: another program holds it, see open_file.h).
int openUnlessLeased(const char* path, int flags, bool* leased);

// Whether the file open for reading and writing as `handle` is held against other processes
// now: a write lease, which the system grants only while no other process has the file open.
// While it is held another process's open of the file waits (for a moment, or until the
// handle is closed); closing the handle gives it back.
enum class FileHold {
  Held,     // nobody else has the file open, and nobody can open it meanwhile
  Shared,   // another process has the file open
  Unknown,  // it cannot be held: the file belongs to another user, or its file system's leases do not
            // see every opener (leasesSeeEveryOpenerOf)
};
FileHold holdAlone(int handle);

}  // namespace platform
