#include "platform/read_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/fileops.h"

namespace platform {

ReadFile::ReadFile(const QString& name) : name_(QFile::encodeName(name)) {}

ReadFile::~ReadFile() { close(); }

bool ReadFile::open() {
  close();
  fd_ = ::open(name_.constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    return false;
  }
  size_ = status.st_size;
  stamp_ = fileops::modificationStamp(status);
  offset_ = 0;
  block_.clear();
  blockStart_ = 0;
  cached_ = Cached::Unknown;
  return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ReadFile::close() {
  if (isOpen()) QIODevice::close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ReadFile::willNeed(qint64 offset, qint64 length) {
  if (fd_ < 0 || offset < 0 || offset >= size_ || length <= 0) return;
  if (cached_ == Cached::Unknown) cached_ = headInMemory() ? Cached::Yes : Cached::No;
  if (cached_ == Cached::No) ::posix_fadvise(fd_, offset, std::min(length, size_ - offset), POSIX_FADV_WILLNEED);
}

// Reads the first block only if all of it is in memory. Where the system cannot tell
// (an older kernel, a file system without the flag) the file counts as not cached.
bool ReadFile::headInMemory() {
  const qint64 want = std::min(BlockSize, size_);
  QByteArray head(want, Qt::Uninitialized);
  iovec part{head.data(), size_t(want)};
  ssize_t n = 0;
  do {
    n = ::preadv2(fd_, &part, 1, 0, RWF_NOWAIT);
  } while (n < 0 && errno == EINTR);
  if (n != want) return false;
  block_ = std::move(head);
  blockStart_ = 0;
  return true;
}

bool ReadFile::writable() const {
  if (fd_ >= 0) {
    if (::faccessat(fd_, "", W_OK, AT_EMPTY_PATH) == 0) return true;
    // An older kernel cannot ask an open file; anything else is the answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
  }
  return ::access(name_.constData(), W_OK) == 0;
}

bool ReadFile::seek(qint64 pos) {
  if (fd_ < 0 || pos < 0 || !QIODevice::seek(pos)) return false;
  offset_ = pos;
  return true;
}

// Copies what the block holds at offset_ on; the bytes copied.
qint64 ReadFile::fromBlock(char* data, qint64 maxSize) {
  const qint64 at = offset_ - blockStart_;
  if (at < 0 || at >= block_.size()) return 0;
  const qint64 n = std::min(maxSize, qint64(block_.size()) - at);
  std::memcpy(data, block_.constData() + at, size_t(n));
  offset_ += n;
  return n;
}

// Reads up to maxSize bytes at offset, short only at the end of the file; -1 on an error.
qint64 ReadFile::readAt(char* data, qint64 maxSize, qint64 offset) {
  // Nothing is asked of the file beyond the size it had when opened.
  maxSize = std::clamp<qint64>(size_ - offset, 0, maxSize);
  qint64 done = 0;
  while (done < maxSize) {
    const ssize_t n = ::pread(fd_, data + done, size_t(maxSize - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

qint64 ReadFile::readData(char* data, qint64 maxSize) {
  if (fd_ < 0) return -1;
  qint64 done = fromBlock(data, maxSize);
  if (done == maxSize || offset_ >= size_) return done;
  if (maxSize - done >= BlockSize) {
    const qint64 n = readAt(data + done, maxSize - done, offset_);
    if (n < 0) return done > 0 ? done : -1;
    offset_ += n;
    return done + n;
  }
  // A block that would run past the end of the file ends there instead, so the small reads
  // at the end (ID3v1, Lyrics3, encoder signature) share one.
  blockStart_ = std::max<qint64>(0, std::min(offset_, size_ - BlockSize));
  block_.resize(BlockSize);
  const qint64 n = readAt(block_.data(), BlockSize, blockStart_);
  block_.resize(std::max<qint64>(n, 0));
  if (n < 0) return done > 0 ? done : -1;
  return done + fromBlock(data + done, maxSize - done);
}

}  // namespace platform
