#include "platform/earlier_kept_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/save_copies.h"

namespace platform {

namespace {

constexpr char kWholeMark[] = "VT2KEEP1";
constexpr char kUnfinishedMark[] = "VT2KEEP0";
constexpr qint64 kMarkSize = 8;
// The mark and four numbers: the device, the inode, the old size, the name's length.
constexpr qint64 kFixedSize = kMarkSize + 4 * 8;
constexpr qint64 kNameMax = 255;
// Sizes beyond any file's: a header that gives one is none the program wrote.
constexpr qint64 kLargest = qint64(1) << 50;
constexpr qint64 kPart = 64 * 1024;
const QString kKeptMark = QStringLiteral(".vt2keep-");
constexpr qsizetype kSuffixLength = 6;

// Reads `size` bytes at `at` whole; false, with errno, when the file ends early or fails.
bool readAt(int fd, char* into, qint64 size, qint64 at) {
  for (qint64 got = 0; got < size;) {
    const ssize_t n = ::pread(fd, into + got, size_t(size - got), off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file ended early
      return false;
    }
    got += n;
  }
  return true;
}

}  // namespace

std::optional<EarlierKeptBytes> readEarlierKeptBytes(int kept, const QString& path, qint64 size) {
  char fixed[kFixedSize];
  if (size < kFixedSize || !readAt(kept, fixed, kFixedSize, 0)) return std::nullopt;
  EarlierKeptBytes earlier;
  if (std::memcmp(fixed, kWholeMark, kMarkSize) == 0)
    earlier.whole = true;
  else if (std::memcmp(fixed, kUnfinishedMark, kMarkSize) != 0)
    return std::nullopt;
  // The device and inode (8 and 16) are not read: they tell nothing of the song now.
  const quint64 oldSize = qFromLittleEndian<quint64>(fixed + 24);
  const quint64 nameSize = qFromLittleEndian<quint64>(fixed + 32);
  if (oldSize > quint64(kLargest) || nameSize == 0 || nameSize > quint64(kNameMax)) return std::nullopt;
  earlier.oldSize = qint64(oldSize);
  earlier.start = kFixedSize + qint64(nameSize);
  const qint64 end = earlier.start + earlier.oldSize;
  if (earlier.whole ? size != end : size < earlier.start || size > end) return std::nullopt;
  earlier.name.resize(qsizetype(nameSize));
  if (!readAt(kept, earlier.name.data(), qint64(nameSize), kFixedSize)) return std::nullopt;
  if (earlier.name.contains('/') || earlier.name.contains('\0') || earlier.name == "." || earlier.name == "..")
    return std::nullopt;
  // Their own name was made from the song's: ".<name>.vt2keep-XXXXXX", cut short alike.
  const QString own = QFileInfo(path).fileName();
  if (own != hiddenSaveName(QFile::decodeName(earlier.name), kKeptMark, own.right(kSuffixLength)))
    return std::nullopt;
  return earlier;
}

bool forEachEarlierOldPart(int kept, const EarlierKeptBytes& earlier,
                           const std::function<bool(qint64 at, const char* data, qint64 length)>& take) {
  QByteArray buffer(kPart, Qt::Uninitialized);
  for (qint64 at = 0; at < earlier.oldSize;) {
    const qint64 length = std::min(kPart, earlier.oldSize - at);
    if (!readAt(kept, buffer.data(), length, earlier.start + at) || !take(at, buffer.constData(), length)) return false;
    at += length;
  }
  return true;
}

std::optional<bool> holdsEarlierOldBytes(int kept, const EarlierKeptBytes& earlier, int file) {
  struct stat status {};
  if (::fstat(file, &status) != 0) return std::nullopt;
  if (status.st_size != earlier.oldSize) return false;
  QByteArray held(kPart, Qt::Uninitialized);
  bool same = true;
  int fileError = 0;
  const bool read = forEachEarlierOldPart(kept, earlier, [&](qint64 at, const char* data, qint64 length) {
    if (!readAt(file, held.data(), length, at)) {
      fileError = errno;
      return false;
    }
    same = std::memcmp(held.constData(), data, size_t(length)) == 0;
    return same;
  });
  if (fileError != 0) {
    errno = fileError;
    return std::nullopt;
  }
  if (!same) return false;
  if (!read) return std::nullopt;  // the kept bytes could not be read
  return true;
}

}  // namespace platform
