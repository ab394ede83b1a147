#pragma once
// The frame ids the ID3v2 versions define (ID3v2.3 and ID3v2.4, the chapter frames, and the
// few additions every common reader knows), as readers count them when they decide how the
// frame sizes of an ID3v2.4 tag are to be read. An id of four valid characters that no one
// defines ("ZZZZ", a program's own) does not count there.

#include <QByteArrayView>

namespace id32 {

bool IsDefinedFrameID(QByteArrayView ID);

}  // namespace id32
