#include "platform/read_file.h"

#include <QFile>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/fileops.h"

namespace platform {

// The system's encoding of file names is UTF-8 here, as QFile::encodeName takes it. Every
// file of a list is opened by name, so well-formed names are encoded here in one pass,
// ASCII eight characters at a time where the processor can, rather than through the
// general converter.
bool encodeUtf8(QStringView name, QByteArray& out) {
  // At most three bytes for each UTF-16 unit (four for a pair of two).
  out.resize(name.size() * 3);
  char* p = out.data();
  const char16_t* const s = name.utf16();
  const qsizetype n = name.size();
  qsizetype i = 0;
  while (i < n) {
#ifdef __SSE2__
    for (; i + 8 <= n; i += 8, p += 8) {
      // Eight units at once: adding 0x7F80 (saturating) sets the top bit of exactly the units
      // over 0x7F; the others are narrowed to their bytes.
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(_mm_adds_epu16(units, _mm_set1_epi16(0x7F80))) & 0xAAAA) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
    }
    if (i == n) break;
#endif
    const char16_t c = s[i++];
    if (c < 0x80) {
      *p++ = char(c);
    } else if (c < 0x800) {
      *p++ = char(0xC0 | c >> 6);
      *p++ = char(0x80 | (c & 0x3F));
    } else if (!QChar::isSurrogate(c)) {
      *p++ = char(0xE0 | c >> 12);
      *p++ = char(0x80 | (c >> 6 & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(s[i])) {
      const char32_t u = QChar::surrogateToUcs4(c, s[i++]);
      *p++ = char(0xF0 | u >> 18);
      *p++ = char(0x80 | (u >> 12 & 0x3F));
      *p++ = char(0x80 | (u >> 6 & 0x3F));
      *p++ = char(0x80 | (u & 0x3F));
    } else {
      return false;
    }
  }
  out.truncate(p - out.constData());
  return true;
}

ReadFile::ReadFile(const QString& name) : name_(QFile::encodeName(name)) {}

ReadFile::~ReadFile() {
  close();
  closeFolder();
}

void ReadFile::closeFolder() {
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
}

void ReadFile::setFolderReuse(bool on) {
  folderReuse_ = on;
  if (on) return;
  closeFolder();
  folder_.clear();
}

// Opens name_ without blocking: opening a pipe (FIFO) would wait for a writer that may
// never come. The flag stays set: for a regular file, the only kind read, it changes
// nothing (a read that would block all the same is retried without it).
int ReadFile::openFile() {
  constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const auto* const last = static_cast<const char*>(::memrchr(name_.constData(), '/', size_t(name_.size())));
  const qsizetype slash = last ? last - name_.constData() : -1;
  if (!folderReuse_ || slash <= 0 || slash + 1 == name_.size()) {
    closeFolder();
    folder_.clear();
    return ::open(name_.constData(), Flags);
  }
  const QByteArrayView folder = QByteArrayView(name_).first(slash);
  const bool sameFolder = QByteArrayView(folder_) == folder;
  const bool fresh = sameFolder && folderFd_ >= 0 && folderClock_.elapsed() < FolderReuseMs;
  if (!fresh) {
    closeFolder();
    folder_ = folder.toByteArray();
    // The folder is held from the second file in it on: a reader of one file pays nothing.
    if (sameFolder) {
      folderFd_ = ::open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      folderClock_.start();
    }
    if (folderFd_ < 0) return ::open(name_.constData(), Flags);
  }
  const int fd = ::openat(folderFd_, name_.constData() + slash + 1, Flags);
  if (fd >= 0 || !fresh) return fd;
  // Gone from the folder held (or the folder itself went): the path decides.
  closeFolder();
  folder_.clear();
  return ::open(name_.constData(), Flags);
}

bool ReadFile::open(const QString& name) {
  close();
  // As QFile::encodeName gives it, into the bytes the last name took: a reader of many
  // files makes no name of its own for each.
  if (!encodeUtf8(name, name_)) {
    QStringEncoder encoder(QStringEncoder::System, QStringEncoder::Flag::Stateless);
    name_.resize(encoder.requiredSpace(name.size()));
    const char* const end = encoder.appendToBuffer(name_.data(), name);
    name_.truncate(end - name_.constData());
  }
  return open();
}

bool ReadFile::open() {
  close();
  fd_ = openFile();
  if (fd_ < 0) {
    setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    setErrorString(QStringLiteral("It is not a regular file (a folder, a device or a pipe)."));
    return false;
  }
  size_ = status.st_size;
  stamp_ = fileops::modificationStamp(status);
  offset_ = 0;
  // The blocks keep their memory for the next file.
  for (Block& block : blocks_) {
    block.Bytes.resize(0);
    block.Start = 0;
  }
  for (auto& range : announced_) range = {0, 0};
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
  announced_[0] = announced_[1];
  announced_[1] = {offset, offset + std::min(length, size_ - offset)};
  mayNeed(offset, length);
}

void ReadFile::mayNeed(qint64 offset, qint64 length) {
  if (fd_ < 0 || offset < 0 || offset >= size_ || length <= 0) return;
  if (cached_ == Cached::Unknown) cached_ = headInMemory() ? Cached::Yes : Cached::No;
  if (cached_ == Cached::No) ::posix_fadvise(fd_, offset, std::min(length, size_ - offset), POSIX_FADV_WILLNEED);
}

// Reads the first block only if all of it is in memory. Where the system cannot tell
// (an older kernel, a file system without the flag) the file counts as not cached.
bool ReadFile::headInMemory() {
  const qint64 want = std::min(BlockSize, size_);
  Block& block = newBlock();
  block.Start = 0;
  block.Bytes.resize(want);
  iovec part{block.Bytes.data(), size_t(want)};
  ssize_t n = 0;
  do {
    n = ::preadv2(fd_, &part, 1, 0, RWF_NOWAIT);
  } while (n < 0 && errno == EINTR);
  if (n == want) return true;
  block.Bytes.resize(0);
  return false;
}

ReadFile::Block& ReadFile::newBlock() {
  newest_ = 1 - newest_;
  return blocks_[newest_];
}

bool ReadFile::writable() const {
  if (fd_ >= 0) {
    if (::faccessat(fd_, "", W_OK, AT_EMPTY_PATH) == 0) return true;
    // An older kernel cannot ask an open file; anything else is the answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
  }
  return ::access(name_.constData(), W_OK) == 0;
}

qint64 ReadFile::readFrom(qint64 offset, char* data, qint64 maxSize) {
  if (fd_ < 0 || offset < 0 || maxSize < 0) return -1;
  const qint64 kept = offset_;
  offset_ = offset;
  const qint64 n = maxSize == 0 || offset >= size_ ? 0 : readData(data, maxSize);
  offset_ = kept;
  return n;
}

QByteArrayView ReadFile::heldAt(qint64 offset) const {
  if (fd_ < 0) return {};
  for (const Block& block : blocks_) {
    const qint64 at = offset - block.Start;
    if (at >= 0 && at < block.Bytes.size()) return QByteArrayView(block.Bytes).sliced(at);
  }
  return {};
}

bool ReadFile::seek(qint64 pos) {
  if (fd_ < 0 || pos < 0 || !QIODevice::seek(pos)) return false;
  offset_ = pos;
  return true;
}

// Copies what the blocks hold at offset_ on; the bytes copied.
qint64 ReadFile::fromBlocks(char* data, qint64 maxSize) {
  qint64 done = 0;
  for (bool found = true; found && done < maxSize;) {
    found = false;
    for (const Block& block : blocks_) {
      const qint64 at = offset_ - block.Start;
      if (at < 0 || at >= block.Bytes.size()) continue;
      const qint64 n = std::min(maxSize - done, qint64(block.Bytes.size()) - at);
      std::memcpy(data + done, block.Bytes.constData() + at, size_t(n));
      offset_ += n;
      done += n;
      found = true;
      break;
    }
  }
  return done;
}

// Reads up to maxSize bytes at offset, short only at the end of the file; -1 on an error.
qint64 ReadFile::readAt(char* data, qint64 maxSize, qint64 offset) {
  // Nothing is asked of the file beyond the size it had when opened.
  maxSize = std::clamp<qint64>(size_ - offset, 0, maxSize);
  qint64 done = 0;
  while (done < maxSize) {
    const ssize_t n = ::pread(fd_, data + done, size_t(maxSize - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && (::fcntl(fd_, F_GETFL) & O_NONBLOCK)) {
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      continue;
    }
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

qint64 ReadFile::readData(char* data, qint64 maxSize) {
  if (fd_ < 0) return -1;
  qint64 done = fromBlocks(data, maxSize);
  if (done == maxSize || offset_ >= size_) return done;
  if (maxSize - done >= BlockSize) {
    const qint64 n = readAt(data + done, maxSize - done, offset_);
    if (n < 0) return done > 0 ? done : -1;
    offset_ += n;
    return done + n;
  }
  if (!fillBlock(offset_)) return done > 0 ? done : -1;
  return done + fromBlocks(data + done, maxSize - done);
}

bool ReadFile::fillBlock(qint64 offset) {
  // A block that would run past the end of the file ends there instead, so the small reads
  // at the end (ID3v1, Lyrics3) share one of the last TailBlockSize bytes. Inside an
  // announced range the block reaches to the range's end.
  const qint64 span = offset >= size_ - TailBlockSize ? TailBlockSize : BlockSize;
  const qint64 start = std::max<qint64>(0, std::min(offset, size_ - span));
  qint64 end = start + span;
  for (const auto& [from, to] : announced_)
    if (offset >= from && offset < to) end = std::max(end, std::min(to, offset + LargestBlock));
  end = std::min(end, size_);
  Block& block = newBlock();
  block.Start = start;
  block.Bytes.resize(end - start);
  const qint64 n = readAt(block.Bytes.data(), end - start, start);
  block.Bytes.resize(std::max<qint64>(n, 0));
  return n >= 0;
}

QByteArrayView ReadFile::viewAt(qint64 offset, qint64 want) {
  if (fd_ < 0 || offset < 0 || offset >= size_) return {};
  const QByteArrayView held = heldAt(offset);
  if (held.size() >= std::min(want, size_ - offset)) return held;
  if (!fillBlock(offset)) return {};
  // The new block, not an older one that holds fewer bytes from offset on.
  const Block& block = blocks_[newest_];
  const qint64 at = offset - block.Start;
  return at >= 0 && at < block.Bytes.size() ? QByteArrayView(block.Bytes).sliced(at) : QByteArrayView();
}

}  // namespace platform
