#include "platform/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/copied_attributes.h"
#include "platform/open_file.h"

namespace platform::fileops {

namespace {

QByteArray enc(const QString& path) {
  return QFile::encodeName(path);
}

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

bool failErrno(QString* error, const QString& what, const QString& path, int err = errno) {
  return fail(error, QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))));
}

bool entryExists(const QString& path) {
  struct stat st {};
  return ::lstat(enc(path).constData(), &st) == 0;
}

// rename(2) that refuses to replace an existing target. When the file system cannot do
// that atomically, a file is moved by link and unlink (link refuses an existing name) and a
// folder after a last check.
int renameNoReplace(const QString& source, const QString& target) {
  const QByteArray from = enc(source), to = enc(target);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (::lstat(from.constData(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    if (::link(from.constData(), to.constData()) != 0) return errno;
    if (::unlink(from.constData()) != 0) {
      const int err = errno;
      ::unlink(to.constData());
      return err;
    }
    return 0;
  }
  if (entryExists(target)) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

bool copyRegularFile(const QString& source, const QString& target, QString* error, QStringList* notKept) {
  // On the window's thread an open never waits for another program that holds the file with a
  // lease (it may keep it for the system's whole lease-break time): the file is busy then.
  const int in = openRegular(enc(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) {
    const int err = errno;
    if (heldByAnotherProgram(err))
      return fail(error, QStringLiteral("%1 is busy: %2").arg(source, QString::fromLatin1(heldByAnotherProgramText())));
    return failErrno(error, QStringLiteral("Cannot open"), source, err);
  }
  // Its times as they were before it was read.
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    const int err = errno;
    ::close(in);
    return failErrno(error, QStringLiteral("Cannot read"), source, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return fail(error, QStringLiteral("Cannot copy %1: not a regular file").arg(source));
  }
  // O_EXCL: an existing target, even one created a moment ago, is never written to. The copy is
  // private until it is given what the file carries (copied_attributes.h): whatever the umask
  // or the folder's default ACL, it is never more open than the file on the way.
  const int out = ::open(enc(target).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return failErrno(error, QStringLiteral("Cannot create"), target, err);
  }
  bool ok = true;
  QString why;
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = failErrno(&why, QStringLiteral("Cannot read"), source);
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (ok && done < n) {
      const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = failErrno(&why, QStringLiteral("Cannot write"), target, w < 0 ? errno : ENOSPC);
      else done += w;
    }
    if (!ok) break;
  }
  QStringList lost;
  if (ok) lost = keepAttributesOfCopy(in, out);
  // The times last: giving the attributes changes none of them, but a file system may.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (ok && ::futimens(out, times) != 0) lost << QStringLiteral("its times (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
  if (ok && ::fsync(out) != 0) ok = failErrno(&why, QStringLiteral("Cannot flush"), target);
  if (::close(out) != 0 && ok) ok = failErrno(&why, QStringLiteral("Cannot close"), target);
  ::close(in);
  if (!ok) {
    ::unlink(enc(target).constData());
    return fail(error, why);
  }
  if (notKept) *notKept << lost;
  return true;
}

// The notes of what the copy of a file inside a copied folder could not keep, each led by the
// copy's path.
QStringList ledBy(const QString& path, const QStringList& notes) {
  QStringList led;
  for (const QString& note : notes) led << path + QStringLiteral(": ") + note;
  return led;
}

// `created` is set once `target` itself was made by this call, so a failure never removes
// an entry that someone else put there.
bool copyEntry(const QString& source, const QString& target, QString* error, QStringList* notKept,
               bool* created = nullptr) {
  struct stat st {};
  if (::lstat(enc(source).constData(), &st) != 0) return failErrno(error, QStringLiteral("Cannot read"), source);
  if (S_ISREG(st.st_mode)) return copyRegularFile(source, target, error, notKept);  // cleans up itself
  if (S_ISLNK(st.st_mode)) {
    QByteArray raw(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink(enc(source).constData(), raw.data(), size_t(raw.size()));
    if (n < 0 || n > PATH_MAX) return failErrno(error, QStringLiteral("Cannot read link"), source);
    raw.truncate(n);
    if (::symlink(raw.constData(), enc(target).constData()) != 0)
      return failErrno(error, QStringLiteral("Cannot create"), target);
    if (created) *created = true;
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    // Private while it is filled, as a copied file is while it is written.
    if (::mkdir(enc(target).constData(), S_IRWXU) != 0) return failErrno(error, QStringLiteral("Cannot create"), target);
    if (created) *created = true;
    const QStringList names =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
      // A file's notes are led by its path here; a folder's are led already.
      QStringList inside;
      const QString copied = target + u'/' + name;
      if (!copyEntry(source + u'/' + name, copied, error, &inside)) return false;
      if (notKept) *notKept << (QFileInfo(copied).isDir() && !QFileInfo(copied).isSymLink() ? inside : ledBy(copied, inside));
    }
    // Then what the folder carries, as a copied file gets it (its mode may close it to this
    // process, so after it is filled), and its times last.
    QStringList lost;
    const int in = ::open(enc(source).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    const int out = ::open(enc(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (in >= 0 && out >= 0) {
      lost = keepAttributesOfCopy(in, out);
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      if (::futimens(out, times) != 0)
        lost << QStringLiteral("its times (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else {
      lost << QStringLiteral("its owner, permissions and attributes (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (notKept) *notKept << ledBy(target, lost);
    return true;
  }
  return fail(error, QStringLiteral("Cannot copy %1: not a file, link or folder").arg(source));
}

// True when `target` lies inside the folder `source` (or is it).
bool insideOf(const QString& target, const QString& source) {
  const QString from = QFileInfo(source).canonicalFilePath();
  const QString parent = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
  if (from.isEmpty() || parent.isEmpty()) return false;
  return parent == from || parent.startsWith(from + u'/');
}

}  // namespace

bool copy(const QString& source, const QString& target, QString* error, QStringList* notKept) {
  if (!entryExists(source)) return fail(error, QStringLiteral("%1 does not exist").arg(source));
  if (entryExists(target)) return fail(error, QStringLiteral("%1 already exists").arg(target));
  if (QFileInfo(source).isDir() && !QFileInfo(source).isSymLink() && insideOf(target, source))
    return fail(error, QStringLiteral("Cannot copy %1 into itself").arg(source));
  QString why;
  bool created = false;
  QStringList lost;
  if (!copyEntry(source, target, &why, &lost, &created)) {
    if (created) removeForGood(target);
    return fail(error, why);
  }
  if (notKept) *notKept << lost;
  return true;
}

bool moveByCopy(const QString& source, const QString& target, QString* error, QStringList* notKept) {
  if (!copy(source, target, error, notKept)) return false;
  QString why;
  if (!removeForGood(source, &why))
    return fail(error, QStringLiteral("Copied to %1, but the original could not be removed: %2").arg(target, why));
  return true;
}

bool move(const QString& source, const QString& target, QString* error, QStringList* notKept) {
  if (!entryExists(source)) return fail(error, QStringLiteral("%1 does not exist").arg(source));
  if (QFileInfo(source).isDir() && !QFileInfo(source).isSymLink() && insideOf(target, source))
    return fail(error, QStringLiteral("Cannot move %1 into itself").arg(source));
  const int err = renameNoReplace(source, target);
  if (err == 0) return true;
  if (err == EXDEV) return moveByCopy(source, target, error, notKept);
  if (err == EEXIST || err == ENOTEMPTY) return fail(error, QStringLiteral("%1 already exists").arg(target));
  return failErrno(error, QStringLiteral("Cannot move"), source, err);
}

bool rename(const QString& source, const QString& target, QString* error) {
  const int err = renameNoReplace(source, target);
  if (err == 0) return true;
  if (err == EEXIST || err == ENOTEMPTY) return fail(error, QStringLiteral("%1 already exists").arg(target));
  return failErrno(error, QStringLiteral("Cannot rename"), source, err);
}

bool removeForGood(const QString& path, QString* error) {
  struct stat st {};
  if (::lstat(enc(path).constData(), &st) != 0) return failErrno(error, QStringLiteral("Cannot remove"), path);
  if (S_ISDIR(st.st_mode)) {
    // removeRecursively removes links inside the tree without following them.
    if (!QDir(path).removeRecursively()) return fail(error, QStringLiteral("Cannot remove all of %1").arg(path));
    return true;
  }
  if (::unlink(enc(path).constData()) != 0) return failErrno(error, QStringLiteral("Cannot remove"), path);
  return true;
}

QString freeNameIn(const QString& folder, const QString& fileName) {
  const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
  if (!entryExists(dir + fileName)) return dir + fileName;
  // The extension is what follows the last dot of a name that does not start with it.
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString stem = dot > 0 ? fileName.left(dot) : fileName;
  const QString ext = dot > 0 ? fileName.mid(dot) : QString();
  for (int n = 1;; ++n) {
    const QString candidate = dir + QStringLiteral("%1(%2)%3").arg(stem).arg(n).arg(ext);
    if (!entryExists(candidate)) return candidate;
  }
}

QString moveToRecycle(const QString& path, const QString& recycleFolder, QString* error, QStringList* notKept) {
  if (!QDir().mkpath(recycleFolder)) {
    fail(error, QStringLiteral("Cannot create the recycle folder %1").arg(recycleFolder));
    return QString();
  }
  const QString name = QFileInfo(path).fileName();
  if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() && insideOf(recycleFolder + u'/' + name, path)) {
    fail(error, QStringLiteral("Cannot move %1 into itself").arg(path));
    return QString();
  }
  // Another entry may take the free name between the look and the move: the next free name
  // then. Any other failure ends it: a copy whose original cannot be removed is made once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString target = freeNameIn(recycleFolder, name);
    const int err = renameNoReplace(path, target);
    if (err == 0) return target;
    if (err == EEXIST || err == ENOTEMPTY) continue;
    if (err != EXDEV) {
      failErrno(error, QStringLiteral("Cannot move"), path, err);
      return QString();
    }
    QString why;
    if (!copy(path, target, &why, notKept)) {
      // A failed copy removes what it made: an entry there now is another's, made meanwhile.
      if (entryExists(path) && entryExists(target)) continue;
      fail(error, why);
      return QString();
    }
    if (!removeForGood(path, &why)) {
      fail(error, QStringLiteral("Copied to %1, but the original could not be removed: %2").arg(target, why));
      return QString();
    }
    return target;
  }
  fail(error, QStringLiteral("No free name for %1 in %2").arg(name, recycleFolder));
  return QString();
}

qint64 freeSpace(const QString& path) {
  QFileInfo info(path);
  QString existing = info.absoluteFilePath();
  while (!existing.isEmpty() && !entryExists(existing)) {
    const QString parent = QFileInfo(existing).absolutePath();
    if (parent == existing) break;
    existing = parent;
  }
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return -1;
  return storage.bytesAvailable();
}

bool isReadOnly(const QString& path) {
  return ::access(enc(path).constData(), W_OK) != 0;
}

bool isHidden(const QString& path) {
  return QFileInfo(path).fileName().startsWith(u'.');
}

qint64 modificationStamp(const QString& path) {
  struct stat st {};
  if (::stat(enc(path).constData(), &st) != 0) return -1;
  return modificationStamp(st);
}

qint64 modificationStamp(const struct ::stat& status) {
  return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

bool setModificationStamp(const QString& path, qint64 msecsSinceEpoch) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(msecsSinceEpoch / 1000);
  times[1].tv_nsec = long(msecsSinceEpoch % 1000) * 1000000;
  if (times[1].tv_nsec < 0) {
    times[1].tv_sec -= 1;
    times[1].tv_nsec += 1000000000;
  }
  return ::utimensat(AT_FDCWD, enc(path).constData(), times, 0) == 0;
}

}  // namespace platform::fileops
