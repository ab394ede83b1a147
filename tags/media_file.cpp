#include "tags/media_file.h"

#include "platform/dialogs.h"
#include "platform/file_state.h"
#include "platform/open_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<void(int)>& inPlaceWriteHook() {
  static std::function<void(int)> Hook;
  return Hook;
}
}  // namespace

void SetInPlaceWriteHook(std::function<void(int Handle)> Hook) { inPlaceWriteHook() = std::move(Hook); }

TMediaFileInPlace::~TMediaFileInPlace() { Close(); }

void TMediaFileInPlace::Close() {
  Device_.close();
  // Closing gives the lease back: the programs that waited to open the file go on.
  if (Handle_ >= 0) ::close(Handle_);
  Handle_ = -1;
}

bool TMediaFileInPlace::Open(const QString& Name) {
  // Never waiting on a pipe that took the file's name: only a regular file is written.
  const QByteArray Path = QFile::encodeName(Name);
  // Another program that holds the file with a lease has it open: the save goes through a new
  // copy, and the file is opened here only to be read -- a read lease lets that in at once,
  // while an open for writing would ask that program to let go (and on the window's thread,
  // which does not wait for it, be refused).
  Handle_ = platform::openRegular(Path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  bool Held = platform::leasedByAnotherProcess(Handle_);
  if (Handle_ >= 0 && !Held) {
    ::close(Handle_);
    Handle_ = platform::openRegular(Path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    // Taken in the instant between: the same.
    Held = Handle_ < 0 && platform::heldByAnotherProgram(errno);
    if (Held) Handle_ = platform::openRegular(Path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  struct stat Status {};
  if (Handle_ < 0 || ::fstat(Handle_, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    Error_ = Handle_ >= 0                               ? QStringLiteral("it is not a regular file")
             : platform::heldByAnotherProgram(errno) ? QString::fromLatin1(platform::heldByAnotherProgramText())
                                                       : QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (!Device_.open(Handle_, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
    Error_ = Device_.errorString();
    return false;
  }
  Shared_ = Held || platform::holdAlone(Handle_) == platform::FileHold::Shared;
  return true;
}

bool TMediaFileInPlace::WriteAt(qint64 Offset, const QByteArray& Bytes) {
  if (inPlaceWriteHook()) inPlaceWriteHook()(Handle_);
  qint64 Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t n = ::pwrite(Handle_, Bytes.constData() + Done, size_t(Bytes.size() - Done), off_t(Offset + Done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error_ = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
      return false;
    }
    Done += n;
  }
  return true;
}

QString ChangedSinceReadText(const QString& FileName, const QString& Consequence) {
  return QStringLiteral("The file %1 was changed after its tag was read, so %2. Load the file again.")
      .arg(FileName, Consequence);
}

QString SaveRefusedAsChangedText(const QString& FileName) {
  return ChangedSinceReadText(FileName, QStringLiteral("the tag was not saved and the file was left as it is"));
}

QString SaveOverlappedText(const QString& FileName) {
  return QStringLiteral(
             "The tag of %1 was saved, but another program wrote to the file while it was being saved: that "
             "program's change went into the file that was replaced and is not in the saved file. Check the "
             "file's tags, and make that change again if it is missing.")
      .arg(FileName);
}

void WarnSaveOverlapped(const QString& FileName) {
  platform::dialogs().MessageDlg(SaveOverlappedText(FileName), platform::MsgType::Warning, platform::OK);
}
