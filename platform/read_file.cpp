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
#include "platform/open_file.h"

namespace platform {

// The system's encoding of file names is UTF-8 here, as QFile::encodeName takes it. Every
// file of a list is opened by name, so well-formed names are encoded here in one pass,
// ASCII eight characters at a time where the processor can, rather than through the
// general converter.
char* encodeUtf8(QStringView name, char* p) {
  const char16_t* s = name.utf16();
  const char16_t* const end = s + name.size();
  while (s < end) {
#ifdef __SSE2__
    // Eight units at once: adding 0x7F80 (saturating) sets the top bit of exactly the units
    // over 0x7F; the others are narrowed to their bytes. Of a chunk with such a unit, the
    // ASCII ones before it are kept. (The eight bytes stored always fit: every unit left
    // has room for three.)
    while (end - s >= 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
      const int over = _mm_movemask_epi8(_mm_adds_epu16(units, _mm_set1_epi16(0x7F80))) & 0xAAAA;
      if (over) {
        const int ascii = __builtin_ctz(unsigned(over)) >> 1;
        s += ascii;
        p += ascii;
        break;
      }
      s += 8;
      p += 8;
    }
#endif
    // One by one up to the next ASCII unit: the letters of a word outside ASCII mostly come
    // together.
    while (s < end) {
      const char16_t c = *s++;
      if (c < 0x80) {
        *p++ = char(c);
        break;
      }
      if (c < 0x800) {
        *p++ = char(0xC0 | c >> 6);
        *p++ = char(0x80 | (c & 0x3F));
      } else if (!QChar::isSurrogate(c)) {
        *p++ = char(0xE0 | c >> 12);
        *p++ = char(0x80 | (c >> 6 & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
      } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
        const char32_t u = QChar::surrogateToUcs4(c, *s++);
        *p++ = char(0xF0 | u >> 18);
        *p++ = char(0x80 | (u >> 12 & 0x3F));
        *p++ = char(0x80 | (u >> 6 & 0x3F));
        *p++ = char(0x80 | (u & 0x3F));
      } else {
        return nullptr;
      }
    }
  }
  return p;
}

bool encodeUtf8(QStringView name, QByteArray& out) {
  // At most three bytes for each UTF-16 unit (four for a pair of two).
  out.resize(name.size() * 3);
  const char* const end = encodeUtf8(name, out.data());
  if (end) out.truncate(end - out.constData());
  return end != nullptr;
}

ReadFile::ReadFile(const QString& name) { setName(name); }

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
  const char* const name = name_.Data.get();
  // Without reuse no folder is held (setFolderReuse let it go).
  if (!folderReuse_) return openRegular(name, Flags);
  const auto* const last = static_cast<const char*>(::memrchr(name, '/', size_t(name_.Size)));
  const qsizetype slash = last ? last - name : -1;
  if (slash <= 0 || slash + 1 == name_.Size) {
    closeFolder();
    folder_.clear();
    return openRegular(name, Flags);
  }
  const QByteArrayView folder = name_.view().first(slash);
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
    if (folderFd_ < 0) return openRegular(name, Flags);
  }
  const int fd = openRegularAt(folderFd_, name + slash + 1, Flags);
  if (fd >= 0 || !fresh) return fd;
  // Gone from the folder held (or the folder itself went): the path decides.
  closeFolder();
  folder_.clear();
  return openRegular(name, Flags);
}

// As QFile::encodeName gives it, into the memory the last name took: a reader of many
// files makes no name of its own for each.
void ReadFile::setName(QStringView name) {
  char* const start = name_.reserve(name.size() * 3 + 1);
  char* end = encodeUtf8(name, start);
  if (!end) {
    QStringEncoder encoder(QStringEncoder::System, QStringEncoder::Flag::Stateless);
    end = encoder.appendToBuffer(name_.reserve(encoder.requiredSpace(name.size()) + 1), name);
  }
  *end = 0;
  name_.Size = end - name_.Data.get();
}

bool ReadFile::open(const QString& name) {
  setName(name);
  return open();
}

bool ReadFile::open() {
  closeFile();
  // A device left open by the file before (or open still) is only taken back to the start:
  // in its unbuffered mode it holds no bytes of that file, but for any put back (ungetChar).
  // Going back from further on lets those go; at the start with the size 0 it is at its end
  // exactly when it holds none. Closing and opening it anew would drop and make its read
  // buffer and tell of the closing, work that every file of a list paid.
  constexpr OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
  bool deviceReady = false;
  if (openMode() == mode) {
    const qint64 at = QIODevice::pos();
    if (at > 0)
      deviceReady = QIODevice::seek(0);
    else if (at == 0)
      deviceReady = atEnd();
  }
  fd_ = openFile();
  held_ = fd_ < 0 && heldByAnotherProgram(errno);
  if (fd_ < 0) {
    const int error = errno;
    close();
    setErrorString(held_ ? QString::fromLatin1(heldByAnotherProgramText()) : QString::fromLocal8Bit(std::strerror(error)));
    errorSet_ = true;
    return false;
  }
  // Filled by the call (and read only when it succeeds): every listed file passes here.
  struct stat status;
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    setErrorString(QStringLiteral("It is not a regular file (a folder, a device or a pipe)."));
    errorSet_ = true;
    return false;
  }
  size_ = status.st_size;
  stamp_ = fileops::modificationStamp(status);
  state_ = FileState::of(status);
  offset_ = 0;
  // The blocks keep their memory for the next file.
  for (Block& block : blocks_) {
    block.Bytes.Size = 0;
    block.Start = 0;
  }
  for (auto& range : announced_) range = {0, 0};
  cached_ = Cached::Unknown;
  if (errorSet_) {
    setErrorString(QString());
    errorSet_ = false;
  }
  // A closed device is at position 0 with no buffered bytes (its close saw to that):
  // opening it is only setting the mode (the base class's open would also empty its
  // buffers anew).
  if (!deviceReady) {
    if (isOpen()) QIODevice::close();
    setOpenMode(mode);
  }
  return true;
}

void ReadFile::closeFd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ReadFile::closeFile() {
  closeFd();
  size_ = 0;
  state_ = {};
}

void ReadFile::close() {
  // The device is open while a file is (or when opened as a bare device, with nothing to
  // read, or left open by closeFile).
  if (isOpen()) QIODevice::close();
  closeFd();
}

void ReadFile::advise(qint64 offset, qint64 length) {
  if (cached_ == Cached::Unknown) cached_ = headInMemory() ? Cached::Yes : Cached::No;
  if (cached_ == Cached::No) ::posix_fadvise(fd_, offset, std::min(length, size_ - offset), POSIX_FADV_WILLNEED);
}

// Reads the first block only if all of it is in memory. Where the system cannot tell
// (an older kernel, a file system without the flag) the file counts as not cached.
bool ReadFile::headInMemory() {
  const qint64 want = std::min(BlockSize, size_);
  Block& block = newBlock();
  block.Start = 0;
  iovec part{block.Bytes.reserve(std::max(want, BlockSize)), size_t(want)};
  ssize_t n = 0;
  do {
    n = ::preadv2(fd_, &part, 1, 0, RWF_NOWAIT);
  } while (n < 0 && errno == EINTR);
  block.Bytes.Size = n == want ? want : 0;
  return n == want;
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
  return name_.Data && ::access(name_.Data.get(), W_OK) == 0;
}

qint64 ReadFile::readFrom(qint64 offset, char* data, qint64 maxSize) {
  if (fd_ < 0 || offset < 0 || maxSize < 0) return -1;
  const qint64 kept = offset_;
  offset_ = offset;
  const qint64 n = maxSize == 0 || offset >= size_ ? 0 : readData(data, maxSize);
  offset_ = kept;
  return n;
}

bool ReadFile::seek(qint64 pos) {
  if (fd_ < 0 || pos < 0) return false;
  // The tag readers often seek to where they are (after a header read, to its end): the
  // device's own seek would change nothing then but costs more than a small read.
  if (pos == QIODevice::pos()) {
    offset_ = pos;
    return true;
  }
  if (!QIODevice::seek(pos)) return false;
  offset_ = pos;
  return true;
}

// Copies what the blocks hold at offset_ on; the bytes copied.
inline qint64 ReadFile::fromBlocks(char* data, qint64 maxSize) {
  qint64 done = 0;
  while (done < maxSize) {
    const Block* const block = blockAt(offset_);
    if (!block) break;
    const qint64 at = offset_ - block->Start;
    const qint64 n = std::min(maxSize - done, block->Bytes.Size - at);
    std::memcpy(data + done, block->Bytes.Data.get() + at, size_t(n));
    offset_ += n;
    done += n;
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
  const qint64 n = readAt(block.Bytes.reserve(std::max(end - start, BlockSize)), end - start, start);
  block.Bytes.Size = std::max<qint64>(n, 0);
  return n >= 0;
}

QByteArrayView ReadFile::readView(qint64 offset) {
  if (!fillBlock(offset)) return {};
  // The new block, not an older one that holds fewer bytes from offset on.
  const Block& block = blocks_[newest_];
  const qint64 at = offset - block.Start;
  return at >= 0 && at < block.Bytes.Size ? block.Bytes.view().sliced(at) : QByteArrayView();
}

}  // namespace platform
