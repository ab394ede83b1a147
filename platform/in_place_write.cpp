#include "platform/in_place_write.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/earlier_kept_bytes.h"
#include "platform/file_state.h"
#include "platform/open_file.h"
#include "platform/safe_write.h"
#include "platform/save_copies.h"

namespace platform {

namespace {

const QString kKeptMark = QStringLiteral(".vt2keep-");
const QString kLeftMark = QStringLiteral(".vt2old-");

// The blocks the checksums are taken of, and the parts read and written at once (whole blocks).
constexpr qint64 kBlock = 4096;
constexpr qint64 kPart = 16 * kBlock;
// Sizes beyond any file's: a trailer that gives one is none the program wrote.
constexpr qint64 kLargest = qint64(1) << 50;

// The end of the kept bytes: seven numbers of eight bytes (little-endian) -- the old size, the
// new size, the block size, the name's length, the checksum of the cut block (Trailer), a
// checksum of the trailer, the mark.
constexpr char kWholeMark[] = "VT2KEPT1";
constexpr char kUnfinishedMark[] = "VT2KEPT0";
constexpr qint64 kMarkSize = 8;
constexpr qint64 kFooterSize = 7 * 8;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The checksum of one block, zero-filled past the end of its file: zlib's CRC-32 and Adler-32
// of it side by side, the same in every process and on every machine.
quint64 blockSum(const char* block) {
  const auto* bytes = reinterpret_cast<const Bytef*>(block);
  const quint64 crc = ::crc32_z(::crc32(0L, Z_NULL, 0), bytes, z_size_t(kBlock));
  const quint64 adler = ::adler32_z(::adler32(0L, Z_NULL, 0), bytes, z_size_t(kBlock));
  return (crc << 32) | adler;
}

quint64 zeroBlockSum() {
  static const quint64 sum = blockSum(QByteArray(kBlock, '\0').constData());
  return sum;
}

qint64 blocksOf(qint64 size) { return (size + kBlock - 1) / kBlock; }

// Adds the checksums of the blocks of `length` bytes (a whole number of blocks, but for the
// last part of a file).
void addSums(const char* data, qint64 length, QVector<quint64>& sums) {
  for (qint64 at = 0; at < length; at += kBlock) {
    if (length - at >= kBlock) {
      sums << blockSum(data + at);
    } else {
      QByteArray last(kBlock, '\0');
      std::memcpy(last.data(), data + at, size_t(length - at));
      sums << blockSum(last.constData());
    }
  }
}

bool writeAt(int fd, const char* data, qint64 size, qint64 at) {
  for (qint64 done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += n;
  }
  return true;
}

bool writeAt(int fd, const QByteArray& bytes, qint64 at) { return writeAt(fd, bytes.constData(), bytes.size(), at); }

// Hands the first `size` bytes of the file open as `fd` to `take` in parts of whole blocks;
// false, with errno, when they cannot be read whole or `take` refuses a part.
bool forEachPart(int fd, qint64 size, const std::function<bool(qint64 at, const char* data, qint64 length)>& take) {
  QByteArray buffer(kPart, Qt::Uninitialized);
  for (qint64 at = 0; at < size;) {
    const qint64 want = std::min(kPart, size - at);
    qint64 got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd, buffer.data() + got, size_t(want - got), off_t(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;  // the file ended early
        return false;
      }
      got += n;
    }
    if (!take(at, buffer.constData(), want)) return false;
    at += want;
  }
  return true;
}

// What the kept bytes say of their file.
struct Trailer {
  QByteArray name;
  qint64 oldSize = 0, newSize = 0;
  QVector<quint64> oldSums, newSums;
  // Where the sizes differ and the shorter ends within a block, the checksum of the longer
  // bytes' block there cut at the shorter size: a file cut to the new size before the machine
  // went down may still hold the old bytes in that block, and one whose growth was lost the new.
  quint64 cutSum = 0;
  bool whole = false;

  qint64 shorter() const { return std::min(oldSize, newSize); }
  // The block of the shorter size's end, when it ends within one and the sizes differ; -1.
  qint64 cutBlock() const {
    return oldSize != newSize && shorter() % kBlock != 0 ? shorter() / kBlock : -1;
  }

  quint64 oldSum(qint64 block) const { return block < oldSums.size() ? oldSums[block] : zeroBlockSum(); }
  quint64 newSum(qint64 block) const { return block < newSums.size() ? newSums[block] : zeroBlockSum(); }
  // The size of the kept bytes with this trailer.
  qint64 keptSize() const {
    return oldSize + name.size() + 8 * (blocksOf(oldSize) + blocksOf(newSize)) + kFooterSize;
  }

  // The trailer's bytes, from the name to the mark.
  QByteArray bytes(bool whole) const {
    QByteArray out = name;
    char number[8];
    const auto add = [&](quint64 value) {
      qToLittleEndian(value, number);
      out.append(number, 8);
    };
    for (const quint64 sum : oldSums) add(sum);
    for (const quint64 sum : newSums) add(sum);
    add(quint64(oldSize));
    add(quint64(newSize));
    add(quint64(kBlock));
    add(quint64(name.size()));
    add(cutSum);
    add(::crc32_z(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()), z_size_t(out.size())));
    out.append(whole ? kWholeMark : kUnfinishedMark, kMarkSize);
    return out;
  }
};

// The trailer of the kept bytes open as `fd`, of `size` bytes; nullopt when they are none the
// program wrote. Of unfinished kept bytes only the mark is read.
std::optional<Trailer> readTrailer(int fd, qint64 size) {
  if (size < kFooterSize) return std::nullopt;
  char footer[kFooterSize];
  if (::pread(fd, footer, kFooterSize, off_t(size - kFooterSize)) != kFooterSize) return std::nullopt;
  Trailer trailer;
  const char* mark = footer + kFooterSize - kMarkSize;
  if (std::memcmp(mark, kWholeMark, kMarkSize) == 0)
    trailer.whole = true;
  else if (std::memcmp(mark, kUnfinishedMark, kMarkSize) != 0)
    return std::nullopt;
  trailer.oldSize = qint64(qFromLittleEndian<quint64>(footer));
  trailer.newSize = qint64(qFromLittleEndian<quint64>(footer + 8));
  const quint64 block = qFromLittleEndian<quint64>(footer + 16);
  const quint64 nameSize = qFromLittleEndian<quint64>(footer + 24);
  trailer.cutSum = qFromLittleEndian<quint64>(footer + 32);
  if (trailer.oldSize < 0 || trailer.oldSize > kLargest || trailer.newSize < 0 || trailer.newSize > kLargest ||
      block != quint64(kBlock) || nameSize == 0 || nameSize > 255)
    return std::nullopt;
  trailer.name.resize(qsizetype(nameSize));
  const qint64 sums = blocksOf(trailer.oldSize) + blocksOf(trailer.newSize);
  if (trailer.keptSize() != size) return std::nullopt;
  if (!trailer.whole) return trailer;
  QByteArray rest(qsizetype(nameSize + 8 * sums), Qt::Uninitialized);
  if (::pread(fd, rest.data(), size_t(rest.size()), off_t(trailer.oldSize)) != rest.size()) return std::nullopt;
  trailer.name = rest.left(qsizetype(nameSize));
  if (trailer.name.contains('/') || trailer.name.contains('\0') || trailer.name == "." || trailer.name == "..")
    return std::nullopt;
  for (qint64 i = 0; i < sums; ++i) {
    const quint64 sum = qFromLittleEndian<quint64>(rest.constData() + nameSize + 8 * i);
    (i < blocksOf(trailer.oldSize) ? trailer.oldSums : trailer.newSums) << sum;
  }
  // The checksum over everything before it: the trailer as it was written, or none at all.
  if (trailer.bytes(true) != rest + QByteArray(footer, kFooterSize)) return std::nullopt;
  return trailer;
}

// What a file holds, against the kept bytes of a save written into it.
enum class Holds {
  New,     // the new bytes, whole
  Old,     // the old bytes, whole
  Torn,    // what the write left: each block the new bytes or the old ones of that place
  Other,   // anything else
  Unread,  // it could not be read (errno)
};

Holds whatFileHolds(int file, qint64 size, const Trailer& kept) {
  const qint64 oldSize = kept.oldSize, newSize = kept.newSize;
  // The sizes the write leaves: the old one, the new one, one between while it grows.
  if (size != oldSize && size != newSize && !(oldSize < size && size < newSize)) return Holds::Other;
  bool isNew = size == newSize, isOld = size == oldSize, either = true;
  const qint64 cut = size == kept.shorter() ? kept.cutBlock() : -1;
  const auto look = [&](qint64 block, quint64 sum) {
    const bool asNew = sum == kept.newSum(block), asOld = sum == kept.oldSum(block);
    isNew = isNew && asNew;
    isOld = isOld && asOld;
    either = asNew || asOld || (block == cut && sum == kept.cutSum);
    return either;
  };
  QVector<quint64> sums;
  const bool read = forEachPart(file, size, [&](qint64 at, const char* data, qint64 length) {
    sums.clear();
    addSums(data, length, sums);
    for (qint64 i = 0; i < sums.size(); ++i)
      if (!look(at / kBlock + i, sums[i])) return false;
    return true;
  });
  if (!either) return Holds::Other;
  if (!read) return Holds::Unread;
  // Past the file's end it reads as zeros.
  for (qint64 block = blocksOf(size); block < std::max(blocksOf(oldSize), blocksOf(newSize)); ++block)
    if (!look(block, zeroBlockSum())) return Holds::Other;
  return isNew ? Holds::New : isOld ? Holds::Old : Holds::Torn;
}

enum class PutBack { Done, Damaged, Failed };

// Puts the old bytes of the kept bytes open as `kept` back into the file open for writing as
// `file`: checked against their checksums first, then written, the file cut to their size,
// flushed. Failed leaves errno.
PutBack putBack(int kept, const Trailer& trailer, int file) {
  QVector<quint64> sums;
  const bool sound = forEachPart(kept, trailer.oldSize, [&](qint64, const char* data, qint64 length) {
    addSums(data, length, sums);
    return true;
  });
  if (!sound || sums != trailer.oldSums) return PutBack::Damaged;
  const bool written = forEachPart(kept, trailer.oldSize, [&](qint64 at, const char* data, qint64 length) {
    return writeAt(file, data, length, at);
  });
  return written && ::ftruncate(file, trailer.oldSize) == 0 && ::fsync(file) == 0 ? PutBack::Done : PutBack::Failed;
}

// Removes the kept bytes at `path`, open as `kept`, when that name is still theirs.
void removeKept(int kept, const QString& path) {
  struct stat held {}, now {};
  const QByteArray name = QFile::encodeName(path);
  if (::fstat(kept, &held) == 0 && ::lstat(name.constData(), &now) == 0 && now.st_dev == held.st_dev &&
      now.st_ino == held.st_ino && ::unlink(name.constData()) == 0)
    syncParentFolder(path);
}

// Renames the file at `path` to a name of old bytes left of the file named `fileName` (bytes),
// never over another file: its new path, or empty (errno) when it cannot be renamed.
QString renameToLeftName(const QString& path, const QByteArray& fileName) {
  const QString folder = QFileInfo(path).absolutePath();
  const QByteArray from = QFile::encodeName(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString left = folder + u'/' + hiddenSaveName(QFile::decodeName(fileName), kLeftMark, randomSaveSuffix());
    const QByteArray to = QFile::encodeName(left);
    int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system that cannot rename without replacing: the name was free a moment ago.
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      struct stat taken {};
      if (::lstat(to.constData(), &taken) == 0) continue;
      renamed = std::rename(from.constData(), to.constData());
    }
    if (renamed == 0) return left;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

// Leaves the kept bytes open as `kept` at `path`, which are not to be put back: renamed (above),
// then cut to the old bytes alone. Their new path; their old one when they cannot be renamed.
QString leaveKept(int kept, const QString& path, const Trailer& trailer) {
  const QString left = renameToLeftName(path, trailer.name);
  if (left.isEmpty()) return path;
  if (::ftruncate(kept, trailer.oldSize) == 0) ::fsync(kept);
  syncParentFolder(left);
  return left;
}

// Leaves kept bytes of the earlier form (earlier_kept_bytes.h), open as `kept` at `path`: their
// old bytes alone go into a new file, first under a name of a save's copy (which the next sweep
// of the folder removes should this be cut short), flushed, then under a name of old bytes left
// (above), and only then do the kept bytes go (cut short between the two, the next look leaves
// them once more, and tells of that file). The new path; empty (errno) when it cannot be made.
QString leaveEarlierKept(int kept, const QString& path, const EarlierKeptBytes& earlier) {
  const QString copy = QFileInfo(path).absolutePath() + u'/' + saveCopyName(QFile::decodeName(earlier.name));
  const QByteArray copyName = QFile::encodeName(copy);
  const int out = ::open(copyName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return {};
  ::flock(out, LOCK_EX);
  const bool copied = forEachEarlierOldPart(kept, earlier, [out](qint64 at, const char* data, qint64 length) {
                        return writeAt(out, data, length, at);
                      }) &&
                      ::fsync(out) == 0;
  const QString left = copied ? renameToLeftName(copy, earlier.name) : QString();
  const int why = errno;
  ::close(out);
  if (left.isEmpty()) {
    ::unlink(copyName.constData());
    errno = why;
    return {};
  }
  syncParentFolder(left);
  removeKept(kept, path);
  return left;
}

QString leftText(const QString& file, const QString& why, const QString& left) {
  return QStringLiteral("A save of %1 was cut short while it wrote the file where it stands (the program was ended, "
                        "or the machine went down). Its old bytes were not put back into it, because %2. They are "
                        "kept in %3, which holds the file as it was before that save.")
      .arg(file, why, left);
}

// The kept bytes of a file that no longer holds what the write left.
KeptBytesEnd left(int kept, const QString& path, const Trailer& trailer, const QString& file, const QString& why) {
  return {KeptBytesEnd::Left, leftText(file, why, leaveKept(kept, path, trailer))};
}

const QString kChangedSince = QStringLiteral(
    "it no longer holds what that save left in it: another program has changed or replaced it since");
const QString kEarlierForm = QStringLiteral(
    "it does not hold them, and they were kept by an earlier version of the program, which kept nothing to tell what "
    "that save left in it from a change another program made since");

// Opens `file`, whose old bytes are kept, to look at it: its handle, with its `status`; or -1,
// with `end` what becomes of the kept bytes -- Pending while another program holds it, else
// what `leave` makes of why it cannot be looked at.
int openToLook(const QString& file, const std::function<KeptBytesEnd(const QString&)>& leave, KeptBytesEnd* end,
               struct stat* status) {
  const int reader = openRegular(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (reader < 0) {
    const int why = errno;
    if (heldByAnotherProgram(why))
      *end = {KeptBytesEnd::Pending, QString::fromLatin1(heldByAnotherProgramText())};
    else
      *end = leave(why == ENOENT  ? QStringLiteral("it is no longer there")
                   : why == ELOOP ? QStringLiteral("a symbolic link took its name")
                                  : QStringLiteral("it cannot be opened (%1)").arg(systemError(why)));
    return -1;
  }
  if (::fstat(reader, status) != 0 || !S_ISREG(status->st_mode)) {
    ::close(reader);
    *end = leave(QStringLiteral("another kind of file took its name"));
    return -1;
  }
  return reader;
}

// Settles kept bytes of the earlier form, open and locked as `kept` at `path` (of `size`
// bytes): unfinished ones go (the file was not touched yet), and so do whole ones whose file
// holds exactly the old bytes; any other are left, never written into the file (above).
KeptBytesEnd endEarlierKeptBytes(int kept, const QString& path, qint64 size, bool mayLeave) {
  const std::optional<EarlierKeptBytes> earlier = readEarlierKeptBytes(kept, path, size);
  if (!earlier) return {};
  if (!earlier->whole) {
    removeKept(kept, path);
    return {KeptBytesEnd::Ended, {}};
  }
  const QString file = QFileInfo(path).absolutePath() + u'/' + QFile::decodeName(earlier->name);
  const auto leave = [&](const QString& why) {
    if (!mayLeave) return KeptBytesEnd{KeptBytesEnd::Pending, why};
    const QString left = leaveEarlierKept(kept, path, *earlier);
    if (left.isEmpty())
      return KeptBytesEnd{KeptBytesEnd::Pending,
                          QStringLiteral("they could not be kept under another name (%1)").arg(systemError(errno))};
    return KeptBytesEnd{KeptBytesEnd::Left, leftText(file, why, left)};
  };
  KeptBytesEnd end;
  struct stat status {};
  const int reader = openToLook(file, leave, &end, &status);
  if (reader < 0) return end;
  const auto closeReader = qScopeGuard([reader] { ::close(reader); });
  const std::optional<bool> holds = holdsEarlierOldBytes(kept, *earlier, reader);
  if (!holds) return {KeptBytesEnd::Pending, QStringLiteral("it cannot be read (%1)").arg(systemError(errno))};
  if (!*holds) return leave(kEarlierForm);
  removeKept(kept, path);
  return {KeptBytesEnd::Ended, {}};
}

}  // namespace

QString keptBytesPathOf(const QString& file) {
  const QFileInfo info(file);
  const QByteArray name = QFile::encodeName(info.fileName());
  // Six letters or digits of the name's checksum: the same for every save of the file.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  quint64 value = ::crc32_z(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name.constData()), z_size_t(name.size()));
  QString suffix;
  for (int i = 0; i < 6; ++i, value /= 62) suffix += QLatin1Char(kLetters[value % 62]);
  return info.absolutePath() + u'/' + hiddenSaveName(info.fileName(), kKeptMark, suffix);
}

namespace {

// The old bytes of a file written where it stands, kept beside it until the write is whole.
class KeptBytes {
 public:
  ~KeptBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Keeps the `oldSize` bytes of the file open as `file`, at `target`, with the checksums of
  // those and of the `newSize` new bytes of `from`: flushed, locked and noted, the folder's
  // entry on disk.
  bool make(const QString& target, int file, qint64 oldSize, int from, qint64 newSize, QString* error) {
    path_ = keptBytesPathOf(target);
    note_ = noteSaveFile(path_);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      const int why = errno;
      dropSaveNote(note_);
      if (error)
        *error = why == EEXIST ? QStringLiteral("the old bytes an earlier save of it kept are still in %1").arg(path_)
                               : QStringLiteral("its bytes cannot be kept safe beside it (%1)").arg(systemError(why));
      return false;
    }
    ::flock(fd_, LOCK_EX);
    trailer_.name = QFile::encodeName(QFileInfo(target).fileName());
    trailer_.oldSize = oldSize;
    trailer_.newSize = newSize;
    // Marked unfinished at their end before anything else: kept bytes cut short before they
    // are whole are known as such (the file was not touched yet), and go.
    const qint64 footerAt = trailer_.keptSize() - kFooterSize;
    const bool kept =
        writeAt(fd_, trailer_.bytes(false).right(kFooterSize), footerAt) &&
        forEachPart(file, oldSize, [&](qint64 at, const char* data, qint64 length) {
          addSums(data, length, trailer_.oldSums);
          return writeAt(fd_, data, length, at);
        }) &&
        forEachPart(from, newSize, [&](qint64, const char* data, qint64 length) {
          addSums(data, length, trailer_.newSums);
          return true;
        }) &&
        takeCutSum(oldSize > newSize ? file : from) && writeAt(fd_, trailer_.bytes(false), oldSize) && ::fsync(fd_) == 0 &&
        writeAt(fd_, kWholeMark, kMarkSize, trailer_.keptSize() - kMarkSize) && ::fsync(fd_) == 0 &&
        syncParentFolder(path_);
    if (!kept) {
      const int why = errno;
      drop();
      if (error) *error = QStringLiteral("its bytes cannot be kept safe beside it (%1)").arg(systemError(why));
      return false;
    }
    return true;
  }
  // After a failed write into the file open as `file`, at `target`: the old bytes put back
  // (empty), or what is to be said of them.
  QString endAfterFailure(int file, const QString& target) {
    struct stat status {};
    const Holds holds = ::fstat(file, &status) == 0 ? whatFileHolds(file, status.st_size, trailer_) : Holds::Unread;
    if (holds == Holds::Other) {
      const QString left = leaveKept(fd_, path_, trailer_);
      if (left != path_) forget();
      return QStringLiteral("another program changed it meanwhile, so its old bytes were not put back: they are kept "
                            "in %1, which holds %2 as it was before this save")
          .arg(left, target);
    }
    if (holds != Holds::Unread && putBack(fd_, trailer_, file) == PutBack::Done) {
      drop();
      return {};
    }
    return QStringLiteral("it is only partly written: its old bytes are kept in %1, and the next save into its "
                          "folder or the next start of the program puts them back")
        .arg(path_);
  }
  // No longer needed: removed.
  void drop() {
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    syncParentFolder(path_);
    forget();
  }
  // Left under another name, or removed: no longer the program's.
  void forget() {
    dropSaveNote(note_);
    ::close(fd_);
    fd_ = -1;
  }
  QString path() const { return path_; }

 private:
  // The cut block's checksum (Trailer), of the longer bytes, open as `longer`.
  bool takeCutSum(int longer) {
    const qint64 block = trailer_.cutBlock();
    if (block < 0) return true;
    QByteArray bytes(kBlock, '\0');
    const qint64 length = trailer_.shorter() - block * kBlock;
    if (const ssize_t got = ::pread(longer, bytes.data(), size_t(length), off_t(block * kBlock)); got != length) {
      if (got >= 0) errno = EIO;
      return false;
    }
    trailer_.cutSum = blockSum(bytes.constData());
    return true;
  }

  QString path_, note_;
  Trailer trailer_;
  int fd_ = -1;
};

}  // namespace

bool writeKeepingOldBytes(const QString& target, int file, qint64 oldSize, int from, qint64 size, QString* error,
                          const std::function<void(const QString&)>& overwriting,
                          const std::function<void(const QString&)>& overwritten) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  KeptBytes kept;
  QString why;
  if (!kept.make(target, file, oldSize, from, size, &why)) return fail(why + QStringLiteral("; it was left as it is"));
  // The room the file grows by is taken first: a file system that runs out of it does so
  // before a byte of the file changed.
  if (size > oldSize) {
    if (const int e = ::posix_fallocate(file, oldSize, size - oldSize); e != 0 && e != EOPNOTSUPP && e != EINVAL) {
      if (::ftruncate(file, oldSize) == 0) kept.drop();
      return fail(QStringLiteral("there is no room for it (%1); it was left as it is").arg(systemError(e)));
    }
  }
  const QString keptPath = kept.path();
  bool first = true;
  const bool written = forEachPart(from, size, [&](qint64 at, const char* data, qint64 length) {
    if (!writeAt(file, data, length, at)) return false;
    if (first && overwriting) overwriting(keptPath);
    first = false;
    return true;
  });
  if (written && ::ftruncate(file, size) == 0 && ::fsync(file) == 0) {
    if (overwritten) overwritten(keptPath);
    kept.drop();
    return true;
  }
  const QString failure = systemError(errno);
  const QString end = kept.endAfterFailure(file, target);
  if (end.isEmpty())
    return fail(QStringLiteral("it could not be written where it stands (%1); its old bytes were put back").arg(failure));
  return fail(QStringLiteral("it could not be written where it stands (%1), and %2").arg(failure, end));
}

KeptBytesEnd endKeptBytes(const QString& path, bool mayLeave) {
  const QByteArray name = QFile::encodeName(path);
  const int kept = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (kept < 0) return {};
  const auto closeKept = qScopeGuard([kept] { ::close(kept); });
  struct stat held {};
  if (::fstat(kept, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() || held.st_nlink != 1) return {};
  if (::flock(kept, LOCK_EX | LOCK_NB) != 0) return {KeptBytesEnd::Running, {}};
  const std::optional<Trailer> trailer = readTrailer(kept, held.st_size);
  // Kept bytes never finished (nothing at all, or unmarked): the file was not touched yet.
  if (held.st_size == 0 || (trailer && !trailer->whole)) {
    removeKept(kept, path);
    return {KeptBytesEnd::Ended, {}};
  }
  if (!trailer) return endEarlierKeptBytes(kept, path, held.st_size, mayLeave);
  const QString file = QFileInfo(path).absolutePath() + u'/' + QFile::decodeName(trailer->name);
  const auto leave = [&](const QString& why) {
    if (!mayLeave) return KeptBytesEnd{KeptBytesEnd::Pending, why};
    return left(kept, path, *trailer, file, why);
  };
  KeptBytesEnd end;
  struct stat status {};
  const int reader = openToLook(file, leave, &end, &status);
  if (reader < 0) return end;
  const auto closeReader = qScopeGuard([reader] { ::close(reader); });
  const FileState before = FileState::ofHandle(reader);
  switch (whatFileHolds(reader, status.st_size, *trailer)) {
    case Holds::New:
    case Holds::Old:
      removeKept(kept, path);
      return {KeptBytesEnd::Ended, {}};
    case Holds::Other:
      return leave(kChangedSince);
    case Holds::Unread:
      return {KeptBytesEnd::Pending, QStringLiteral("it cannot be read (%1)").arg(systemError(errno))};
    case Holds::Torn:
      break;
  }
  // Written through the very file looked at, as it was looked at.
  const int writer = openRegular(handlePath(reader).constData(), O_RDWR | O_CLOEXEC);
  if (writer < 0) {
    const int why = errno;
    return {KeptBytesEnd::Pending, heldByAnotherProgram(why) ? QString::fromLatin1(heldByAnotherProgramText())
                                                             : QStringLiteral("it cannot be opened for writing (%1)").arg(systemError(why))};
  }
  const auto closeWriter = qScopeGuard([writer] { ::close(writer); });
  if (!(FileState::ofHandle(writer) == before))
    return {KeptBytesEnd::Pending, QStringLiteral("another program changed it while it was looked at")};
  switch (putBack(kept, *trailer, writer)) {
    case PutBack::Done:
      removeKept(kept, path);
      return {KeptBytesEnd::Ended, {}};
    case PutBack::Damaged:
      return leave(QStringLiteral("the old bytes kept do not match what was kept of them (they were damaged)"));
    case PutBack::Failed:
      break;
  }
  return {KeptBytesEnd::Pending, QStringLiteral("they could not be written into it (%1)").arg(systemError(errno))};
}

}  // namespace platform
