#include "tags/media_file.h"

#include "platform/dialogs.h"
#include "platform/file_state.h"
#include "platform/open_file.h"
#include "platform/save_notes_text.h"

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
  CloseFile();
  Turn_.end();
}

void TMediaFileInPlace::CloseFile() {
  Device_.close();
  // Closing gives the lease back: the programs that waited to open the file go on.
  if (Handle_ >= 0) ::close(Handle_);
  Handle_ = -1;
}

bool TMediaFileInPlace::Open(const QString& Name) {
  // Taken before the file is opened: nothing else of the program holds it then.
  if (!Turn_.take(Name, &Error_)) return false;
  // Never waiting on a pipe that took the file's name: only a regular file is written.
  // Another program that holds the file with a lease has it open: the save goes through a new
  // copy, and the file is opened here only to be read -- a read lease lets that in at once,
  // while an open for writing would ask that program to let go (and on the window's thread,
  // which does not wait for it, be refused).
  bool Held = false;
  Handle_ = platform::openUnlessLeased(QFile::encodeName(Name).constData(), O_CLOEXEC | O_NONBLOCK, &Held);
  struct stat Status {};
  if (Handle_ < 0 || ::fstat(Handle_, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    Error_ = Handle_ >= 0                               ? QStringLiteral("it is not a regular file")
             : platform::heldByAnotherProgram(errno) ? QString::fromLatin1(platform::heldByAnotherProgramText())
                                                       : QString::fromLocal8Bit(std::strerror(errno));
    Close();
    return false;
  }
  if (!Device_.open(Handle_, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
    Error_ = Device_.errorString();
    Close();
    return false;
  }
  LeasedByAnother_ = Held;
  Shared_ = Held || platform::holdAlone(Handle_) == platform::FileHold::Shared;
  return true;
}

qint64 TMediaFileInPlace::OtherNames() const {
  struct stat Status {};
  return Handle_ >= 0 && ::fstat(Handle_, &Status) == 0 ? qint64(Status.st_nlink) - 1 : 0;
}

bool TMediaFileInPlace::OthersOnlyRead() {
  if (Handle_ < 0 || LeasedByAnother_) return false;
  // Through the handle's own entry: the very file open, whatever its names lead to now.
  const int Reader = ::open(platform::handlePath(Handle_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Reader < 0) return false;
  CloseFile();
  const bool OnlyRead = platform::writersOf(Reader) == platform::FileWriters::None;
  // Not waiting on a program that took a lease on the file meanwhile: the save goes through
  // the copy then.
  Handle_ = ::open(platform::handlePath(Reader).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  ::close(Reader);
  if (Handle_ < 0 || !Device_.open(Handle_, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
    Error_ = Handle_ < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : Device_.errorString();
    Close();
    return false;
  }
  Shared_ = platform::holdAlone(Handle_) == platform::FileHold::Shared;
  return OnlyRead;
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

QString SaveNotesText(const QString& FileName, const platform::SaveNotes& Notes) {
  QStringList Paragraphs;
  if (!Notes.otherWrite.isEmpty()) Paragraphs << SaveOverlappedText(FileName);
  if (!Notes.attributesNotKept.isEmpty()) {
    Paragraphs << QStringLiteral(
                      "The tag of %1 was saved, but the saved file could not be given these extended attributes of "
                      "the file, which it no longer has: %2.")
                      .arg(FileName, platform::namedNotKept(Notes.attributesNotKept));
  }
  if (Notes.otherNames > 0)
    Paragraphs << (Notes.otherNames == 1
                       ? QStringLiteral("The tag of %1 was saved into a new copy of the file, which takes this name only: "
                                        "the file's other name (a hard link) keeps the old tag.")
                             .arg(FileName)
                       : QStringLiteral("The tag of %1 was saved into a new copy of the file, which takes this name only: "
                                        "the file's %2 other names (hard links) keep the old tag.")
                             .arg(FileName, QString::number(Notes.otherNames)));
  return Paragraphs.join(QStringLiteral("\r\r"));
}

void WarnSaveNotes(const QString& FileName, const platform::SaveNotes& Notes) {
  if (const QString Text = SaveNotesText(FileName, Notes); !Text.isEmpty())
    platform::dialogs().MessageDlg(Text, platform::MsgType::Warning, platform::OK);
}
