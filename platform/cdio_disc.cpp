#include "platform/cdio_disc.h"

#include <QFile>

namespace platform::cdio_detail {

CdioDisc::CdioDisc(const QString& Device) {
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

}  // namespace platform::cdio_detail
