#pragma once
// Undoing ID3v2 unsynchronisation. A writer that unsynchronises inserts a zero byte after
// every FF that is followed by a byte of E0 or more or by 00 (so no false MPEG sync word
// appears inside the tag), and after an FF that ends the data. Reading drops exactly those
// inserted zeros; any other FF 00 pair could not have been made that way and is kept.

#include <QByteArray>
#include <QByteArrayView>

namespace id32 {

// The data with the inserted zero bytes removed: FF 00 xx becomes FF xx when xx is E0 or
// more or is 00, and a final FF 00 becomes FF.
QByteArray UndoUnsynchronisation(QByteArrayView Data);

}  // namespace id32
