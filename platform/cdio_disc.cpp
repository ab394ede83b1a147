#include "platform/cdio_disc.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cdio/logging.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::cdio_detail {

namespace {

// libcdio's own log handler ends the process on an error, which a damaged image or an odd
// device name is enough for; here such an error only means the disc does not open.
void LogHandler(cdio_log_level_t Level, const char* Message) {
  if (Level == CDIO_LOG_ASSERT) qFatal("libcdio: %s", Message);
  if (Level >= CDIO_LOG_ERROR) qWarning("libcdio: %s", Message);
}

void InstallLogHandler() {
  static const bool Installed = [] {
    cdio_log_set_handler(LogHandler);
    return true;
  }();
  (void)Installed;
}

}  // namespace

CdioDisc::CdioDisc(const QString& Device) {
  InstallLogHandler();
  const QByteArray Path = QFile::encodeName(Device);
  Handle = cdio_open(Device.isEmpty() ? nullptr : Path.constData(), DRIVER_UNKNOWN);
  if (!Handle) {
    Error = Device.isEmpty() ? QStringLiteral("No CD drive could be opened")
                             : QStringLiteral("The CD drive %1 could not be opened").arg(Device);
    return;
  }
  First = cdio_get_first_track_num(Handle);
  Count = cdio_get_num_tracks(Handle);
  if (First == CDIO_INVALID_TRACK || Count == CDIO_INVALID_TRACK || Count == 0) {
    Error = QStringLiteral("The disc has no readable table of contents");
    Count = 0;
  }
}

CdioDisc::~CdioDisc() {
  if (Handle) cdio_destroy(Handle);
}

bool DriveHasDisc(const QString& Device) {
  if (Device.isEmpty()) return false;
  const int Fd = ::open(QFile::encodeName(Device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  const int Status = ::ioctl(Fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  ::close(Fd);
  if (Status >= 0) return Status == CDS_DISC_OK;
  // Not a drive: a CD image counts when it has a table of contents.
  return QFileInfo(Device).isFile() && CdioDisc(Device).isOpen();
}

}  // namespace platform::cdio_detail
