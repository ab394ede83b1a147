#include "platform/save_copies.h"

#include "platform/kept_attributes.h"
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_write.h"
#include "platform/xdg_folders.h"

namespace platform {

namespace {

const QString kCopyMark = QStringLiteral(".vt2save-");
const QString kKeptMark = QStringLiteral(".vt2keep-");
constexpr int kRandomLength = 6;
// The longest name most file systems take, in bytes.
constexpr qsizetype kNameMax = 255;

std::function<void(SaveCopyStep, const QString&)>& stepHook() {
  static std::function<void(SaveCopyStep, const QString&)> hook;
  return hook;
}

void step(SaveCopyStep at, const QString& path) {
  if (stepHook()) stepHook()(at, path);
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString randomText(int length) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  for (int i = 0; i < length; ++i) out += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
  return out;
}

// ".<name>.vt2save-XXXXXX", the name cut short (never inside a character) so that the
// whole takes no more bytes than a name may.
QString copyName(const QString& targetName, const QString& mark = kCopyMark) {
  const qsizetype room = kNameMax - 1 - mark.size() - kRandomLength;
  QString name = targetName;
  while (QFile::encodeName(name).size() > room) {
    name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  }
  return u'.' + name + mark + randomText(kRandomLength);
}

// Where the paths of running saves' copies are noted: a folder of the program's own
// temporary folder, private to the user.
QString notesFolder() { return defaultTemporaryFolder() + QStringLiteral("saves/"); }

bool isNoteName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^note-[A-Za-z0-9]{12}$"));
  return pattern.match(name).hasMatch();
}

// Notes `copy`; the note's path, or empty when it cannot be written (the save goes on: the
// copy is still found by the next save into its folder).
QString writeNote(const QString& copy) {
  const QString folder = notesFolder();
  if (!makePrivateFolder(defaultTemporaryFolder()) || !makePrivateFolder(folder)) return {};
  const QByteArray text = QFile::encodeName(copy);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString note = folder + QStringLiteral("note-") + randomText(12);
    const int fd = ::open(QFile::encodeName(note).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (written) return note;
    ::unlink(QFile::encodeName(note).constData());
    return {};
  }
  return {};
}

void dropNote(const QString& note) {
  if (!note.isEmpty()) ::unlink(QFile::encodeName(note).constData());
}

// NotACopy also stands for a file that is gone: either way there is nothing to remove.
enum class Staleness { Removed, Running, NotACopy };

// Removes the copy at `path` when it is one a save left behind: a regular file of the
// user's own, with no other name, that no save holds locked. A lock that cannot be asked
// for (a file system without locks) counts as held: nothing is removed on a guess.
Staleness removeIfStale(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Staleness::NotACopy;
  struct stat held {};
  Staleness result = Staleness::NotACopy;
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      result = Staleness::Running;
    } else {
      // Still the same file under that name: removed while locked, so no save takes it.
      struct stat now {};
      if (::lstat(name.constData(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
          ::unlink(name.constData()) == 0)
        result = Staleness::Removed;
    }
  }
  ::close(fd);
  return result;
}


// Copies `size` bytes of the file open as `from` at `fromAt` into the one open as `to` at
// `toAt`, in parts; `afterFirst` runs once the first part is written. False, with errno,
// on a failed or short read or write.
bool copyBytes(int from, qint64 fromAt, int to, qint64 toAt, qint64 size, const std::function<void()>& afterFirst = {}) {
  constexpr qint64 kPart = 64 * 1024;
  QByteArray buffer(kPart, Qt::Uninitialized);
  for (qint64 done = 0; done < size;) {
    const qint64 want = std::min(kPart, size - done);
    const ssize_t got = ::pread(from, buffer.data(), size_t(want), fromAt + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file ended early
      return false;
    }
    for (qint64 put = 0; put < got;) {
      const ssize_t n = ::pwrite(to, buffer.constData() + put, size_t(got - put), toAt + done + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        return false;
      }
      put += n;
    }
    const bool first = done == 0;
    done += got;
    if (first && afterFirst) afterFirst();
  }
  return true;
}

// The old bytes of a file written in place, in a file beside it: a header -- a mark, the
// file's device and inode, how many bytes it had, its name -- and then those bytes. The mark
// is written last, once the bytes are on disk: kept bytes without it were never whole, and
// the file was not yet touched.
constexpr char kKeptWhole[] = "VT2KEEP1";
constexpr char kKeptUnfinished[] = "VT2KEEP0";
constexpr qint64 kMarkSize = 8;

struct KeptHeader {
  quint64 device = 0, inode = 0;
  qint64 size = 0;
  QByteArray name;
  qint64 headerSize = 0;
  bool whole = false;
};

QByteArray keptHeader(const struct stat& file, const QByteArray& name) {
  QByteArray header(kKeptUnfinished, kMarkSize);
  char number[8];
  for (const quint64 value : {quint64(file.st_dev), quint64(file.st_ino), quint64(file.st_size)}) {
    qToLittleEndian(value, number);
    header.append(number, 8);
  }
  qToLittleEndian(quint64(name.size()), number);
  header.append(number, 8);
  return header + name;
}

// The header of the kept bytes open as `fd`, of `fileSize` bytes; nullopt when they are none
// the program wrote.
std::optional<KeptHeader> readKeptHeader(int fd, qint64 fileSize) {
  constexpr qint64 kFixed = kMarkSize + 4 * 8;
  char fixed[kFixed];
  if (::pread(fd, fixed, kFixed, 0) != kFixed) return std::nullopt;
  KeptHeader header;
  if (std::memcmp(fixed, kKeptWhole, kMarkSize) == 0)
    header.whole = true;
  else if (std::memcmp(fixed, kKeptUnfinished, kMarkSize) != 0)
    return std::nullopt;
  header.device = qFromLittleEndian<quint64>(fixed + 8);
  header.inode = qFromLittleEndian<quint64>(fixed + 16);
  header.size = qint64(qFromLittleEndian<quint64>(fixed + 24));
  const quint64 nameSize = qFromLittleEndian<quint64>(fixed + 32);
  if (nameSize == 0 || nameSize > quint64(kNameMax) || header.size < 0) return std::nullopt;
  header.name.resize(qsizetype(nameSize));
  if (::pread(fd, header.name.data(), nameSize, kFixed) != ssize_t(nameSize)) return std::nullopt;
  if (header.name.contains('/') || header.name.contains('\0') || header.name == "." || header.name == "..")
    return std::nullopt;
  header.headerSize = kFixed + qint64(nameSize);
  if (header.whole && header.headerSize + header.size != fileSize) return std::nullopt;
  return header;
}

// Puts the kept bytes back into the file open as `file`: all of them, the file cut to their
// size, flushed.
bool putBack(int kept, const KeptHeader& header, int file) {
  return copyBytes(kept, header.headerSize, file, 0, header.size) && ::ftruncate(file, header.size) == 0 &&
         ::fsync(file) == 0;
}

// The old bytes of a file a save writes in place, kept beside it until the write is whole.
class KeptBytes {
 public:
  ~KeptBytes() { leave(); }
  // Keeps the bytes of the file open as `file` (`status`), at `target`: flushed, locked and
  // noted, its folder's entry on disk.
  bool make(const QString& target, int file, const struct stat& status, QString* error) {
    const QFileInfo info(target);
    const QByteArray fileName = QFile::encodeName(info.fileName());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = info.absolutePath() + u'/' + copyName(info.fileName(), kKeptMark);
      note_ = writeNote(path_);
      fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd_ >= 0) break;
      const int why = errno;
      dropNote(note_);
      if (why != EEXIST) return failed(error, why);
    }
    if (fd_ < 0) return failed(error, EEXIST);
    ::flock(fd_, LOCK_EX);
    header_ = keptHeader(status, fileName);
    if (!writeAt(header_, 0) || !copyBytes(file, 0, fd_, header_.size(), status.st_size) || ::fsync(fd_) != 0 ||
        !writeAt(QByteArray(kKeptWhole, kMarkSize), 0) || ::fsync(fd_) != 0 || !syncParentFolder(path_)) {
      const int why = errno;
      drop();
      return failed(error, why);
    }
    return true;
  }
  // Puts them back into `file`.
  bool putBackInto(int file) {
    struct stat status {};
    const std::optional<KeptHeader> header = ::fstat(fd_, &status) == 0 ? readKeptHeader(fd_, status.st_size) : std::nullopt;
    return header && putBack(fd_, *header, file);
  }
  // No longer needed: removed.
  void drop() {
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    syncParentFolder(path_);
    dropNote(note_);
    ::close(fd_);
    fd_ = -1;
  }
  // Needed still (the file could not be made whole): left, noted, for the next save into its
  // folder or the next start to put back.
  void leave() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
  }
  QString path() const { return path_; }

 private:
  bool failed(QString* error, int why) {
    if (error) *error = QStringLiteral("its bytes cannot be kept safe beside it (%1)").arg(QString::fromLocal8Bit(std::strerror(why)));
    return false;
  }
  bool writeAt(const QByteArray& bytes, qint64 at) {
    return ::pwrite(fd_, bytes.constData(), size_t(bytes.size()), at) == bytes.size();
  }

  QString path_, note_;
  QByteArray header_;
  int fd_ = -1;
};

// Puts back the old bytes at `path` that a save written in place left when it was cut short:
// kept bytes of the program's form, the user's own, of no running save, whose file is still
// the one they were kept from. Kept bytes never finished (the file not yet touched) are only
// removed. Removed (put back), Running, or NotACopy for any other file, left as it is.
Staleness putBackIfStale(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Staleness::NotACopy;
  const auto closeKept = qScopeGuard([fd] { ::close(fd); });
  struct stat held {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() || held.st_nlink != 1)
    return Staleness::NotACopy;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return Staleness::Running;
  const std::optional<KeptHeader> header = readKeptHeader(fd, held.st_size);
  if (!header) return Staleness::NotACopy;
  const auto stillHere = [&] {
    struct stat now {};
    return ::lstat(name.constData(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
  };
  if (header->whole) {
    const QByteArray file = QFile::encodeName(QFileInfo(path).absolutePath()) + '/' + header->name;
    const int out = ::open(file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (out < 0) return Staleness::NotACopy;
    const auto closeFile = qScopeGuard([out] { ::close(out); });
    struct stat status {};
    // Only into the very file they came from: another one put in its place since keeps what it has.
    if (::fstat(out, &status) != 0 || !S_ISREG(status.st_mode) || quint64(status.st_dev) != header->device ||
        quint64(status.st_ino) != header->inode || !stillHere() || !putBack(fd, *header, out))
      return Staleness::NotACopy;
  }
  if (!stillHere() || ::unlink(name.constData()) != 0) return Staleness::NotACopy;
  syncParentFolder(path);
  return Staleness::Removed;
}

// Removes or puts back whichever of the two `path` is.
Staleness endIfStale(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (isKeptBytesName(name)) return putBackIfStale(path);
  return removeIfStale(path);
}
}  // namespace

bool isSaveCopyName(const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vt2save-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                          QRegularExpression::DotMatchesEverythingOption);
  return pattern.match(fileName).hasMatch();
}

bool isKeptBytesName(const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vt2keep-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                          QRegularExpression::DotMatchesEverythingOption);
  return pattern.match(fileName).hasMatch();
}

SaveCopy::~SaveCopy() {
  discard();
  if (written_ >= 0) ::close(written_);
}

bool SaveCopy::create(const QString& target, mode_t mode, bool exactMode, QString* error) {
  const QFileInfo info(target);
  const QString folder = info.absolutePath();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = folder + u'/' + copyName(info.fileName());
    // Noted before it exists: a save killed at any moment after this is found at the start.
    const QString note = writeNote(path);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          exactMode ? 0600 : (mode & 0777));
    if (fd < 0) {
      const int why = errno;
      dropNote(note);
      if (why == EEXIST) continue;
      if (error) *error = QString::fromLocal8Bit(std::strerror(why));
      return false;
    }
    // Locked for the life of the save. A remover may have found the copy between its making
    // and the lock, and then removed it: that copy is given up for another.
    ::flock(fd, LOCK_EX);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      dropNote(note);
      continue;
    }
    target_ = target;
    replacing_ = exactMode;
    mode_ = mode & 07777;
    path_ = path;
    note_ = note;
    handle_ = fd;
    step(SaveCopyStep::Created, path_);
    return true;
  }
  if (error) *error = QStringLiteral("no free name for a temporary file");
  return false;
}

bool SaveCopy::replace(QString* error, const std::function<QString()>& lastLook, bool* refused) {
  if (refused) *refused = false;
  if (handle_ < 0) return false;
  step(SaveCopyStep::Written, path_);
  const auto failed = [&](const QString& why) {
    if (error) *error = why;
    discard();
    return false;
  };
  bool inPlace = false;
  if (replacing_) {
    // Given before the flush, so that they are on disk with the copy's bytes.
    const KeptAttributes kept = keepAttributes(original_, target_, handle_);
    // A copy that would change the file's owner or group, or lose what its file system does
    // not show, does not take its place: its bytes go into the file where it stands.
    inPlace = kept.found && (!kept.ownerKept || kept.attributesHidden);
    if (!inPlace) {
      if (!kept.ok()) return failed(kept.refusal + QStringLiteral("; the file was left as it is"));
      lost_ = kept.lost;
      if (!kept.found && ::fchmod(handle_, mode_) != 0) return failed(systemError());
    }
  }
  if (::fsync(handle_) != 0) return failed(systemError());
  step(SaveCopyStep::Flushed, path_);
  // The flush may take long: the target is looked at after it, as close to the rename as
  // can be, so that a change made meanwhile is seen rather than replaced.
  if (lastLook) {
    if (const QString why = lastLook(); !why.isEmpty()) {
      if (refused) *refused = true;
      return failed(why);
    }
  }
  step(SaveCopyStep::Looked, path_);
  if (inPlace) {
    QString why;
    if (!writeInPlace(&why)) return failed(why);
    inPlace_ = true;
    step(SaveCopyStep::Replaced, path_);
    discard();
    return true;
  }
  const QByteArray from = QFile::encodeName(path_);
  if (std::rename(from.constData(), QFile::encodeName(target_).constData()) != 0) return failed(systemError());
  step(SaveCopyStep::Replaced, path_);
  // The rename is only durable once the folder's entry is on disk as well.
  syncParentFolder(target_);
  end();
  return true;
}

bool SaveCopy::writeInPlace(QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QByteArray target = QFile::encodeName(target_);
  // Never waits for another program's lease: one that holds the file refuses the save.
  const int file = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0)
    return fail(QStringLiteral("it cannot be opened to be written where it stands (%1); it was left as it is").arg(systemError()));
  const auto closeFile = qScopeGuard([file] { ::close(file); });
  struct stat status {}, read {}, copy {};
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || ::fstat(handle_, &copy) != 0)
    return fail(QStringLiteral("it is not a regular file; it was left as it is"));
  if (original_ >= 0 && (::fstat(original_, &read) != 0 || read.st_dev != status.st_dev || read.st_ino != status.st_ino))
    return fail(QStringLiteral("another file was put in its place while it was saved; it was left as it is"));
  KeptBytes kept;
  QString why;
  if (!kept.make(target_, file, status, &why)) return fail(why + QStringLiteral("; it was left as it is"));
  const qint64 size = copy.st_size;
  // The room the file grows by is taken first: a file system that runs out of it does so
  // before a byte of the file changed.
  if (size > status.st_size) {
    if (const int e = ::posix_fallocate(file, status.st_size, size - status.st_size); e != 0 && e != EOPNOTSUPP && e != EINVAL) {
      const bool back = ::ftruncate(file, status.st_size) == 0;
      if (back) kept.drop();
      return fail(QStringLiteral("there is no room for it (%1); it was left as it is").arg(QString::fromLocal8Bit(std::strerror(e))));
    }
  }
  const QString keptPath = kept.path();
  if (copyBytes(handle_, 0, file, 0, size, [&] { step(SaveCopyStep::Overwriting, keptPath); }) &&
      ::ftruncate(file, size) == 0 && ::fsync(file) == 0) {
    kept.drop();
    // The file as written, for the caller's look at it.
    written_ = ::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now {};
    if (written_ >= 0 && (::fstat(written_, &now) != 0 || now.st_ino != status.st_ino || now.st_dev != status.st_dev)) {
      ::close(written_);
      written_ = -1;
    }
    return true;
  }
  const QString failure = systemError();
  if (kept.putBackInto(file)) {
    kept.drop();
    return fail(QStringLiteral("it could not be written where it stands (%1); its old bytes were put back").arg(failure));
  }
  kept.leave();
  return fail(QStringLiteral("it could not be written where it stands (%1), and is only partly written: its old bytes "
                             "are kept in %2, and the next save into its folder or the next start of the program "
                             "puts them back")
                  .arg(failure, keptPath));
}

void SaveCopy::discard() {
  if (handle_ < 0) return;
  ::unlink(QFile::encodeName(path_).constData());
  end();
}

void SaveCopy::end() {
  ::close(handle_);
  handle_ = -1;
  dropNote(note_);
  note_.clear();
  path_.clear();
}

int removeStaleSaveCopies(const QString& folder) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return 0;
  QStringList candidates;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (isSaveCopyName(name) || isKeptBytesName(name)) candidates << name;
  }
  ::closedir(dir);
  int removed = 0;
  for (const QString& name : candidates)
    if (endIfStale(folder + u'/' + name) == Staleness::Removed) ++removed;
  return removed;
}

void removeStaleSaveCopiesOnce(const QString& folder) {
  static QMutex mutex;
  static QSet<QString> swept;
  {
    QMutexLocker lock(&mutex);
    if (swept.contains(folder)) return;
    swept.insert(folder);
  }
  removeStaleSaveCopies(folder);
}

int removeStaleSaveCopiesOfEarlierRuns() {
  const QString folder = notesFolder();
  const QStringList notes = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  QSet<QString> folders;
  int removed = 0;
  for (const QString& name : notes) {
    if (!isNoteName(name)) continue;
    QFile note(folder + name);
    if (!note.open(QIODevice::ReadOnly)) continue;
    const QString copy = QFile::decodeName(note.read(64 * 1024));
    note.close();
    const QFileInfo info(copy);
    // A note that names no copy of the pattern is not one the program wrote: dropped.
    Staleness state = Staleness::NotACopy;
    if (info.isAbsolute() && (isSaveCopyName(info.fileName()) || isKeptBytesName(info.fileName()))) {
      state = endIfStale(copy);
      folders.insert(info.path());
    }
    if (state == Staleness::Removed) ++removed;
    // A running save keeps its note.
    if (state != Staleness::Running) dropNote(note.fileName());
  }
  for (const QString& f : folders) removed += removeStaleSaveCopies(f);
  return removed;
}

void setSaveCopyStepHook(std::function<void(SaveCopyStep, const QString&)> hook) { stepHook() = std::move(hook); }

}  // namespace platform
