#include "tags/write_access.h"

#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

#include "platform/open_file.h"
#include "platform/dialogs.h"
#include "platform/file_snapshot.h"
#include "platform/fileops.h"

namespace {

// Not writable by this user, or without the owner's write permission (the file's
// read-only mark, which even a user allowed to write everything must respect).
bool isReadOnly(const QString& Name) {
  return platform::fileops::isReadOnly(Name) || !(QFile::permissions(Name) & QFile::WriteOwner);
}

}  // namespace

WriteAccess::WriteAccess(const QString& Name, bool Override, bool Quiet, platform::FileSnapshot* Seen)
    : Name_(Name) {
  if (!QFileInfo::exists(Name) || !isReadOnly(Name)) return;
  if (Override) {
    // Checked and taken over through one handle: the file whose mark is cleared is the file
    // checked.
    const int Handle = Seen && Seen->seen()
                           ? platform::openRegular(QFile::encodeName(Name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                           : -1;
    if (Seen && Seen->seen() && (Handle < 0 || !Seen->matches(Handle))) {
      if (Handle >= 0) ::close(Handle);
      Changed_ = Refused_ = true;
      return;
    }
    // The "user" flags describe this process's access, not the file's mode: keep them out.
    Saved_ = QFile::permissions(Name) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    Cleared_ = QFile::setPermissions(Name, Saved_ | QFile::WriteOwner) && !isReadOnly(Name);
    if (Handle >= 0) {
      *Seen = Seen->afterOwnStatusChange(Handle);
      ::close(Handle);
    }
  }
  if (!Cleared_) {
    Refused_ = true;
    if (Quiet) return;
    platform::dialogs().MessageDlg(
        QStringLiteral("Couldn't save file:\r\r%1\r\rThe file is write protected, and Vantor2 couldn't override "
                       "that.\r\rPossible reasons for this is that the file might be placed on an CD-ROM")
            .arg(Name),
        platform::MsgType::Information, platform::OK);
  }
}

WriteAccess::~WriteAccess() {
  if (Cleared_) QFile::setPermissions(Name_, Saved_);
}
