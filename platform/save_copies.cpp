#include "platform/save_copies.h"

#include "platform/kept_attributes.h"
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
QString copyName(const QString& targetName) {
  const qsizetype room = kNameMax - 1 - kCopyMark.size() - kRandomLength;
  QString name = targetName;
  while (QFile::encodeName(name).size() > room) {
    name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  }
  return u'.' + name + kCopyMark + randomText(kRandomLength);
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

}  // namespace

bool isSaveCopyName(const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vt2save-[A-Za-z0-9]{%1}$").arg(kRandomLength),
                                          QRegularExpression::DotMatchesEverythingOption);
  return pattern.match(fileName).hasMatch();
}

SaveCopy::~SaveCopy() { discard(); }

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
  if (replacing_) {
    // Given before the flush, so that they are on disk with the copy's bytes.
    const KeptAttributes kept = keepAttributes(original_, target_, handle_);
    if (!kept.ok()) return failed(kept.refusal + QStringLiteral("; the file was left as it is"));
    lost_ = kept.lost;
    if (!kept.found && ::fchmod(handle_, mode_) != 0) return failed(systemError());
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
  const QByteArray from = QFile::encodeName(path_);
  if (std::rename(from.constData(), QFile::encodeName(target_).constData()) != 0) return failed(systemError());
  step(SaveCopyStep::Replaced, path_);
  // The rename is only durable once the folder's entry is on disk as well.
  syncParentFolder(target_);
  end();
  return true;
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
    if (isSaveCopyName(name)) candidates << name;
  }
  ::closedir(dir);
  int removed = 0;
  for (const QString& name : candidates)
    if (removeIfStale(folder + u'/' + name) == Staleness::Removed) ++removed;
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
    if (info.isAbsolute() && isSaveCopyName(info.fileName())) {
      state = removeIfStale(copy);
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
