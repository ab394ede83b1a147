#pragma once
// What a drag out of the database explorer's result list carries: the ids of the dragged
// tracks in a MIME type of the program's own, so a drop target can tell the result list's
// drags from files or text dragged in from elsewhere (which it refuses).

#include <QList>
#include <QString>

class QMimeData;

namespace DBETrackDrag {
QString MimeType();  // "application/x-vantor2-track-ids"
// New drag data holding the ids (the caller owns it, or hands it to a QDrag).
QMimeData* Encode(const QList<int>& TrackIDs);
// The ids of drag data of the result list; empty for any other drag.
QList<int> Decode(const QMimeData* Data);
}  // namespace DBETrackDrag
