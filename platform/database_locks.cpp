/*
 * Lets this process's own writers of one database file in one at a time. A registry of weak
 * pointers, keyed by device and inode, gives every caller that names the same file the same
 * object. An owner enters its gate, nested if need be, and leaves as often; the last leave wakes
 * the waiters. Apart from the gate, a probe through the kept descriptor asks whether another
 * process holds a lock.
 */
#include "platform/database_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <map>
#include <utility>

namespace platform {

namespace {

// Where SQLite's unix locks lie in the file: the pending byte, the reserved byte and the
// shared range after them (SQLite's PENDING_BYTE, 1 GiB into the file, and 510 bytes).
constexpr off_t kLockBytesStart = 0x40000000;
constexpr off_t kLockBytesLength = 2 + 510;

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DatabaseFileLocks>>& registry() {
  static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DatabaseFileLocks>> r;
  return r;
}

std::atomic<quint64> ownWaits{0};

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}

}  // namespace

std::shared_ptr<DatabaseFileLocks> DatabaseFileLocks::of(const QString& path) {
  if (path.isEmpty()) return nullptr;
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // Looked up by name before any open, since closing a second descriptor of a known file would
  // drop the process's locks on it.
  if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const auto key = std::make_pair(st.st_dev, st.st_ino);
  std::lock_guard lock(registryMutex());
  if (auto known = registry()[key].lock()) return known;
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    return nullptr;
  }
  std::shared_ptr<DatabaseFileLocks> made(new DatabaseFileLocks(fd), [key](DatabaseFileLocks* p) {
    {
      std::lock_guard lock(registryMutex());
      auto it = registry().find(key);
      // Another of() may have stored a live object under this key before the deleter got the
      // mutex, so only an expired entry goes.
      if (it != registry().end() && it->second.expired()) registry().erase(it);
    }
    delete p;
  });
  registry()[key] = made;
  return made;
}

DatabaseFileLocks::~DatabaseFileLocks() { ::close(fd_); }

bool DatabaseFileLocks::tryEnter(const void* owner) {
  std::lock_guard lock(mutex_);
  if (owner_ && owner_ != owner) return false;
  owner_ = owner;
  ownerThread_ = std::this_thread::get_id();
  ++depth_;
  return true;
}

void DatabaseFileLocks::enter(const void* owner) {
  std::unique_lock lock(mutex_);
  if (owner_ && owner_ != owner) {
    // Unlocked because the hook may make the present owner leave, and leave() takes this mutex.
    // The wait below tests its condition before sleeping, so such a leave is not missed.
    lock.unlock();
    noteOwnLockWait();
    lock.lock();
    free_.wait(lock, [&] { return !owner_ || owner_ == owner; });
  }
  owner_ = owner;
  ownerThread_ = std::this_thread::get_id();
  ++depth_;
}

void DatabaseFileLocks::leave(const void* owner) {
  {
    std::lock_guard lock(mutex_);
    if (owner_ != owner || depth_ == 0) return;
    // Two entries need two leaves: depth 2 drops to 1 and the gate stays held, then to 0 and it
    // opens.
    if (--depth_ > 0) return;
    owner_ = nullptr;
    ownerWaitsForOther_ = false;
  }
  free_.notify_all();
}

bool DatabaseFileLocks::heldBy(const void* owner) const {
  std::lock_guard lock(mutex_);
  return owner_ == owner;
}

bool DatabaseFileLocks::heldOnThisThreadByOther(const void* owner) const {
  std::lock_guard lock(mutex_);
  return owner_ && owner_ != owner && ownerThread_ == std::this_thread::get_id();
}

void DatabaseFileLocks::setOwnerWaitsForOtherProgram(const void* owner, bool waits) {
  std::lock_guard lock(mutex_);
  if (owner_ == owner) ownerWaitsForOther_ = waits;
}

bool DatabaseFileLocks::ownerWaitsForOtherProgram() const {
  std::lock_guard lock(mutex_);
  return owner_ && ownerWaitsForOther_;
}

bool DatabaseFileLocks::otherProgramHolds() const {
  struct flock probe {};
  // A write lock conflicts with shared and exclusive locks alike, so the probe finds either.
  // F_GETLK takes no lock; it sets l_type to F_UNLCK when nothing conflicts.
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kLockBytesStart;
  probe.l_len = kLockBytesLength;
  // Whatever cannot be asked counts as another program's: its wait is shown, never hidden.
  if (::fcntl(fd_, F_GETLK, &probe) != 0) return true;
  return probe.l_type != F_UNLCK;
}

quint64 ownLockWaits() { return ownWaits.load(); }

void setOwnLockWaitHook(std::function<void()> h) {
  std::lock_guard lock(hookMutex());
  hook() = std::move(h);
}

void noteOwnLockWait() {
  ++ownWaits;
  std::function<void()> h;
  {
    std::lock_guard lock(hookMutex());
    // Copied so that the hook runs without this mutex and may itself install another.
    h = hook();
  }
  if (h) h();
}

}  // namespace platform
