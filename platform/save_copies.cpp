#include "platform/save_copies.h"

#include "platform/dialogs.h"
#include "platform/in_place_write.h"
#include "platform/kept_attributes.h"
#include "platform/link_chain.h"
#include "platform/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QMap>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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

// Where the paths of running saves' copies are noted: a folder of the program's own
// temporary folder, private to the user.
QString notesFolder() { return defaultTemporaryFolder() + QStringLiteral("saves/"); }

bool isNoteName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^note-[A-Za-z0-9]{12}$"));
  return pattern.match(name).hasMatch();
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


// Whether the user can be told of something now: on the program's main thread (the window's).
bool onProgramThread() {
  return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Removes or settles whichever of the two `path` is; the caller holds the folder's turn. What
// the user must be told of old bytes left goes to `told`.
Staleness endIfStale(const QString& path, QStringList* told) {
  if (!isKeptBytesName(QFileInfo(path).fileName())) return removeIfStale(path);
  const KeptBytesEnd end = endKeptBytes(path, onProgramThread());
  switch (end.outcome) {
    case KeptBytesEnd::Ended:
      return Staleness::Removed;
    case KeptBytesEnd::Left:
      *told << end.message;
      return Staleness::NotACopy;
    case KeptBytesEnd::Pending:
    case KeptBytesEnd::Running:
      return Staleness::Running;
    case KeptBytesEnd::NotKept:
      break;
  }
  return Staleness::NotACopy;
}

// The copies and kept bytes in `folder`; the caller holds the folder's turn. The number
// removed.
int sweep(const QString& folder, QStringList* told) {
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
    if (endIfStale(folder + u'/' + name, told) == Staleness::Removed) ++removed;
  return removed;
}

// Sweeps `folder` the first time in the life of the process; the caller holds its turn.
void sweepOnce(const QString& folder, QStringList* told) {
  static QMutex mutex;
  static QSet<QString> swept;
  {
    QMutexLocker lock(&mutex);
    if (swept.contains(folder)) return;
    swept.insert(folder);
  }
  step(SaveCopyStep::Sweeping, folder);
  sweep(folder, told);
}

void tell(const QStringList& told) {
  for (const QString& text : told) dialogs().MessageDlg(text, MsgType::Warning, OK);
}

QString ownerName(uid_t owner) {
  const struct passwd* user = ::getpwuid(owner);
  return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("user %1").arg(owner);
}

}  // namespace

QString randomSaveSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  for (int i = 0; i < kRandomLength; ++i) out += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
  return out;
}

QString hiddenSaveName(const QString& targetName, const QString& mark, const QString& suffix) {
  const qsizetype room = kNameMax - 1 - QFile::encodeName(mark + suffix).size();
  QString name = targetName;
  while (QFile::encodeName(name).size() > room) {
    name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  }
  return u'.' + name + mark + suffix;
}

QString saveCopyName(const QString& targetName) { return hiddenSaveName(targetName, kCopyMark, randomSaveSuffix()); }

// Notes `path`; the note's path, or empty when it cannot be written (the save goes on: the
// file is still found by the next save into its folder).
QString noteSaveFile(const QString& path) {
  const QString folder = notesFolder();
  if (!makePrivateFolder(defaultTemporaryFolder()) || !makePrivateFolder(folder)) return {};
  const QByteArray text = QFile::encodeName(path);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString note = folder + QStringLiteral("note-") + randomSaveSuffix() + randomSaveSuffix();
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

void dropSaveNote(const QString& note) {
  if (!note.isEmpty()) ::unlink(QFile::encodeName(note).constData());
}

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
    const QString path = folder + u'/' + saveCopyName(info.fileName());
    // Noted before it exists: a save killed at any moment after this is found at the start.
    const QString note = noteSaveFile(path);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          exactMode ? 0600 : (mode & 0777));
    if (fd < 0) {
      const int why = errno;
      dropSaveNote(note);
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
      dropSaveNote(note);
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
  // The last look and the write come in the folder's turn: no other save of the program
  // writes the file meanwhile, nor puts old bytes back into it.
  SaveTurn turn;
  if (QString why; !turn.take(target_, &why)) return failed(why);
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
  if (!writeKeepingOldBytes(
          target_, file, status.st_size, handle_, copy.st_size, error,
          [](const QString& kept) { step(SaveCopyStep::Overwriting, kept); },
          [](const QString& kept) { step(SaveCopyStep::Overwritten, kept); }))
    return false;
  // The file as written, for the caller's look at it.
  written_ = ::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat now {};
  if (written_ >= 0 && (::fstat(written_, &now) != 0 || now.st_ino != status.st_ino || now.st_dev != status.st_dev)) {
    ::close(written_);
    written_ = -1;
  }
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
  dropSaveNote(note_);
  note_.clear();
  path_.clear();
}

bool SaveTurn::take(const QString& file, QString* error) {
  end();
  const LinkEnd chain = followLinks(file);
  const QString target = chain.ok() && !chain.path.isEmpty() ? chain.path : file;
  const QString folder = QFileInfo(target).absolutePath();
  const auto refuse = [&](const QString& why) {
    if (error) *error = why + QStringLiteral("; it was left as it is");
    end();
    return false;
  };
  if (!turn_.take(folder, FolderTurn::Wait::UntilFree, [&folder] { step(SaveCopyStep::Waiting, folder); }))
    return refuse(QStringLiteral("the wait for another save into its folder was stopped"));
  sweepOnce(folder, &told_);
  // Old bytes of the file kept by a save of it that was cut short: the file may be part
  // written, and is neither read nor written until they are put back.
  const QString kept = keptBytesPathOf(target);
  struct stat status {};
  if (::lstat(QFile::encodeName(kept).constData(), &status) != 0) return true;
  if (status.st_uid != ::geteuid())
    return refuse(QStringLiteral("a save of it by another user (%1) was cut short and may have left it partly "
                                 "written; that save's old bytes are kept in %2 until that user's next save into "
                                 "the folder or next start of the program puts them back")
                      .arg(ownerName(status.st_uid), kept));
  const KeptBytesEnd settled = endKeptBytes(kept, onProgramThread());
  switch (settled.outcome) {
    case KeptBytesEnd::Left:
      told_ << settled.message;
      break;
    case KeptBytesEnd::Pending:
      return refuse(QStringLiteral("a save of it that was cut short left it partly written, and that save's old bytes, "
                                   "kept in %1, cannot be put back now: %2")
                        .arg(kept, settled.message));
    case KeptBytesEnd::Running:
      return refuse(QStringLiteral("another save of it is under way, its old bytes kept in %1").arg(kept));
    case KeptBytesEnd::Ended:
    case KeptBytesEnd::NotKept:
      break;
  }
  return true;
}

void SaveTurn::end() {
  turn_.end();
  tell(std::exchange(told_, {}));
}

int removeStaleSaveCopies(const QString& folder) {
  FolderTurn turn;
  if (!turn.take(folder, FolderTurn::Wait::Not)) return 0;
  QStringList told;
  const int removed = sweep(folder, &told);
  turn.end();
  tell(told);
  return removed;
}

int removeStaleSaveCopiesOfEarlierRuns() {
  const QString notes = notesFolder();
  // Each noted copy, by its folder, with its note.
  QMap<QString, QList<std::pair<QString, QString>>> noted;
  for (const QString& name : QDir(notes).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!isNoteName(name)) continue;
    QFile note(notes + name);
    if (!note.open(QIODevice::ReadOnly)) continue;
    const QString copy = QFile::decodeName(note.read(64 * 1024));
    note.close();
    const QFileInfo info(copy);
    if (info.isAbsolute() && (isSaveCopyName(info.fileName()) || isKeptBytesName(info.fileName())))
      noted[info.path()] << std::pair(note.fileName(), copy);
    else
      dropSaveNote(note.fileName());  // a note that names no copy of the pattern is not one the program wrote
  }
  int removed = 0;
  for (auto folder = noted.cbegin(); folder != noted.cend(); ++folder) {
    // Another save has the folder's turn: its notes stay for a later start.
    FolderTurn turn;
    if (!turn.take(folder.key(), FolderTurn::Wait::Not)) continue;
    QStringList told;
    for (const auto& [note, copy] : folder.value()) {
      const Staleness state = endIfStale(copy, &told);
      if (state == Staleness::Removed) ++removed;
      // A running save keeps its note, and so do old bytes that could not be settled yet.
      if (state != Staleness::Running) dropSaveNote(note);
    }
    removed += sweep(folder.key(), &told);
    turn.end();
    tell(told);
  }
  return removed;
}

void setSaveCopyStepHook(std::function<void(SaveCopyStep, const QString&)> hook) { stepHook() = std::move(hook); }

}  // namespace platform
