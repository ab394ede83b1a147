#include "platform/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/file_state.h"
#include "platform/link_chain.h"
#include "platform/save_copies.h"
#include "platform/open_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The parts of the file read (its first and its last bytes) whose bytes the looks before and
// after the rename compare, for a change that leaves the file's times as they were (a change
// within one tick of a coarse clock): the tags a tagger writes are there.
constexpr qint64 kLookedAtHead = 256 * 1024;
constexpr qint64 kLookedAtTail = 256 * 1024;

}  // namespace

SafeWriter::SafeWriter(const QString& target) : target_(target) {}

SaveNotes SafeWriter::notes() const { return {slip_, notKept_, std::max<qint64>(otherNames_, 0)}; }

// A copy not renamed over its target goes with it (SaveCopy's own destructor).
SafeWriter::~SafeWriter() { closeHandles(); }

void SafeWriter::closeHandles() {
  originalDevice_.close();
  if (original_ >= 0) ::close(original_);
  original_ = -1;
  if (written_ >= 0) ::close(written_);
  written_ = -1;
}

bool SafeWriter::fail(const QString& why) {
  failed_ = true;
  if (error_.isEmpty()) error_ = why;
  cancel();
  return false;
}

bool SafeWriter::open() {
  // Every link stays a link: the file at the end of the chain is the one replaced, and the
  // copy goes beside it. A chain that loops or ends nowhere is refused before anything is
  // made or touched.
  const LinkEnd end = followLinks(target_);
  if (!end.ok()) return fail(QStringLiteral("Cannot write %1: %2").arg(target_, end.error));
  replaced_ = end.path;
  const auto refuse = [this](const QString& why) {
    return fail(QStringLiteral("Cannot create a temporary file beside %1: %2").arg(target_, why));
  };
  struct stat original {};
  const bool exists = ::stat(QFile::encodeName(replaced_).constData(), &original) == 0;
  if (exists && S_ISDIR(original.st_mode)) return refuse(QStringLiteral("the name is a folder's"));
  // A rename would replace a file the user may not write to: it is refused as a write is.
  if (exists && ::access(QFile::encodeName(replaced_).constData(), W_OK) != 0)
    return refuse(QStringLiteral("the file %1 is not writable").arg(replaced_));
  QString why;
  // The file is read only once what a cut-short save of it left is put back (save_copies.h);
  // the first save into the folder sweeps it.
  if (SaveTurn turn; !turn.take(replaced_, &why)) return fail(QStringLiteral("Cannot write %1: %2").arg(target_, why));
  copy_ = std::make_unique<SaveCopy>();
  // The copy gets the original's permissions; a new file those of any new file.
  if (!copy_->create(replaced_, exists ? (original.st_mode & 07777) : 0666, exists, &why)) {
    copy_.reset();
    return refuse(why);
  }
  return true;
}

bool SafeWriter::openForRewrite() {
  if (!open()) return false;
  // The end of the chain, as open() found it, and nothing else: the name itself is not
  // opened again, so a link changed meanwhile cannot lead the read to another file.
  original_ = openRegular(QFile::encodeName(replaced_).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat status {};
  if (original_ < 0 || ::fstat(original_, &status) != 0 || !S_ISREG(status.st_mode))
    return fail(QStringLiteral("Cannot read %1: %2")
                    .arg(target_, original_ < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                                : QStringLiteral("it is not a regular file")));
  originalState_ = FileState::of(status);
  // The looks find any later change by the file's state, except one within the tick of the
  // clock its times were last set by: only for a file changed just now do they take its bytes
  // as well, from here on.
  if (!originalState_.settled()) {
    originalEnds_ = endBytesOf(original_, originalState_.size, kLookedAtHead, kLookedAtTail);
    if (!originalEnds_) return fail(QStringLiteral("Cannot read %1: %2").arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
  }
  copy_->keepAttributesOf(original_);
  if (!originalDevice_.open(original_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
    return fail(QStringLiteral("Cannot read %1: %2").arg(target_, originalDevice_.errorString()));
  return true;
}

QString SafeWriter::whyOriginalChanged() {
  if (original_ < 0) return {};
  const auto sameFile = [this](const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && quint64(status.st_dev) == originalState_.device &&
           quint64(status.st_ino) == originalState_.inode;
  };
  if (!sameFile(replaced_)) return QStringLiteral("another file was put in its place while it was saved");
  const LinkEnd end = followLinks(target_);
  if (!end.ok() || !sameFile(end.path)) return QStringLiteral("its name no longer leads to the file that was read");
  // A program that has the file open for writing may be writing it now: whatever it wrote
  // after this look would go into the file replaced. Asked first, so that a program that
  // wrote and closed the file before has its change seen by the look at the bytes.
  if (writersOf(original_) == FileWriters::Some)
    return QStringLiteral("another program has the file open for writing");
  const QString changed = QStringLiteral("another program changed the file while it was saved");
  // Its state as at the opening (its change time included: nothing at all happened to it),
  // and, for a file changed just before, its bytes, read between two looks at the state that
  // agree; they are kept for the look after the rename.
  if (!(FileState::ofHandle(original_) == originalState_)) return changed;
  if (originalEnds_) {
    lastSeenEnds_ = endBytesOf(original_, originalState_.size, kLookedAtHead, kLookedAtTail);
    if (!lastSeenEnds_ || !(FileState::ofHandle(original_) == originalState_) || *originalEnds_ != *lastSeenEnds_)
      return changed;
  }
  looked_ = true;
  return {};
}

QString SafeWriter::whyReplacedChanged() const {
  if (original_ < 0 || !looked_) return {};
  // A program that opened the file before the rename writes into the replaced file.
  if (writersOf(original_) == FileWriters::Some)
    return QStringLiteral("another program had the file open for writing when it was replaced");
  // The rename itself gives the replaced file a new change time; its size and modification
  // time are what another program's write would move, and, for a file changed just before
  // its opening (whose next write may fall in the same tick of the clock), its bytes.
  const QString wrote = QStringLiteral("another program wrote to the file while it was replaced");
  const auto moved = [this](const FileState& now) {
    return now.size != originalState_.size || now.modifiedNs != originalState_.modifiedNs;
  };
  if (moved(FileState::ofHandle(original_))) return wrote;
  if (!lastSeenEnds_) return {};
  const std::optional<QByteArray> now = endBytesOf(original_, originalState_.size, kLookedAtHead, kLookedAtTail);
  if (!now || *now != *lastSeenEnds_ || moved(FileState::ofHandle(original_))) return wrote;
  return {};
}

FileSnapshot SafeWriter::written(qint64 head, qint64 tail) const {
  return written_ >= 0 ? FileSnapshot::of(written_, head, tail) : FileSnapshot();
}

bool SafeWriter::write(const char* data, qint64 size) {
  if (failed_) return false;
  if (!copy_) return fail(QStringLiteral("The temporary file is not open"));
  if (size < 0) return fail(QStringLiteral("Negative write size"));
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(copy_->handle(), data + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(QStringLiteral("Write failed: %1").arg(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC))));
    done += n;
  }
  return true;
}

bool SafeWriter::copyFrom(QIODevice& source, qint64 size) {
  if (failed_) return false;
  if (size < 0) return fail(QStringLiteral("Negative copy size"));
  constexpr qint64 kChunk = 1 << 20;
  QByteArray buffer;
  while (size > 0) {
    const qint64 want = std::min(size, kChunk);
    buffer.resize(want);
    const qint64 got = source.read(buffer.data(), want);
    if (got != want) return fail(QStringLiteral("Short read while copying: %1").arg(source.errorString()));
    if (!write(buffer.constData(), got)) return false;
    size -= got;
  }
  return true;
}

bool SafeWriter::commit() {
  if (failed_ || !copy_) return false;
  // The file's other names keep what the file holds now: the copy takes this name only.
  if (struct stat replaced {}; (original_ >= 0 ? ::fstat(original_, &replaced)
                                              : ::lstat(QFile::encodeName(replaced_).constData(), &replaced)) == 0)
    otherNames_ = qint64(replaced.st_nlink) - 1;
  // New contents made from a file that is no longer the one at the name would put that
  // file's bytes in another's place, or lose what was written into it meanwhile. Looked at
  // when the copy is flushed, just before the rename.
  const auto lastLook = [this]() -> QString {
    if (const QString why = whyOriginalChanged(); !why.isEmpty())
      return QStringLiteral("Cannot replace %1: %2; it was left as it is").arg(target_, why);
    return {};
  };
  QString why;
  bool refused = false;
  // The new file stays open for a look at it as written (written()).
  written_ = ::fcntl(copy_->handle(), F_DUPFD_CLOEXEC, 0);
  if (!copy_->replace(&why, lastLook, &refused)) {
    failed_ = true;
    originalChanged_ = refused;
    error_ = refused ? why : QStringLiteral("Cannot replace %1: %2").arg(target_, why);
    copy_.reset();
    closeHandles();
    return false;
  }
  notKept_ = copy_->attributesNotKept();
  if (copy_->wroteInPlace()) {
    // Written into the file where it stands (save_copies.h): it keeps all it carries and
    // every name, and this save's own write is no other program's.
    ::close(written_);
    written_ = copy_->takeWrittenHandle();
    otherNames_ = 0;
    copy_.reset();
    return true;
  }
  copy_.reset();
  // A write that came between the last look and the rename, or comes after it through a
  // handle opened before, went into the file replaced: the save went through, but it is
  // not a clean one, and the caller says so.
  slip_ = whyReplacedChanged();
  return true;
}

void SafeWriter::cancel() { copy_.reset(); }

bool syncParentFolder(const QString& file) {
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool safeWriteFile(const QString& target, const QByteArray& data, QString* error, SaveNotes* notes) {
  SafeWriter writer(target);
  const bool ok = writer.open() && writer.write(data) && writer.commit();
  if (!ok && error) *error = writer.errorString();
  if (notes) *notes = ok ? writer.notes() : SaveNotes();
  return ok;
}

bool safeReplaceFile(const QString& target, const QByteArray& data, QString* error) {
  const QFileInfo info(target);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(target, why);
    return false;
  };
  if (!temp.open()) return fail(temp.errorString());
  if (temp.write(data) != data.size() || !temp.flush()) return fail(temp.errorString());
  if (::fsync(temp.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  // rename() replaces the entry named `target`, whatever it is, and follows no link.
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  temp.setAutoRemove(false);
  syncParentFolder(target);
  return true;
}

}  // namespace platform
