/*
 * Packs track ids into a drag's mime data through a QDataStream and reads them back; both
 * directions use the type from MimeType(), and missing data, another type or a broken stream gives
 * an empty list.
 */
#include "library/DBETrackDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace DBETrackDrag {

QString MimeType() { return QStringLiteral("application/x-vantor2-track-ids"); }

QMimeData* Encode(const QList<int>& TrackIDs) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << TrackIDs;
  auto* data = new QMimeData;
  data->setData(MimeType(), bytes);
  return data;
}

QList<int> Decode(const QMimeData* Data) {
  if (!Data || !Data->hasFormat(MimeType())) return {};
  QDataStream in(Data->data(MimeType()));
  QList<int> ids;
  in >> ids;
  if (in.status() != QDataStream::Ok) return {};
  return ids;
}

}  // namespace DBETrackDrag
