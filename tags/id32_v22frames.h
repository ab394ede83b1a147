#pragma once
// ID3v2.2 frames, as older players' libraries wrote them: three-letter ids and three-byte
// plain sizes. They are read by turning them into the ID3v2.3 frames they correspond to
// (TT2 -> TIT2, PIC -> APIC with a MIME type for its three-letter image format, ...), which
// the tag object then decodes like any ID3v2.3 tag. A frame without a counterpart in the
// later versions cannot be written back and is left out.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace id32 {

// The ID3v2.3 id of an ID3v2.2 id; empty when it has none.
QString V22FrameCounterpart(QByteArrayView V22ID);

struct V22Conversion {
  QByteArray Frames;  // ID3v2.3 frames: four-letter ids, plain sizes, no flags
  bool Whole = true;  // every frame header and body lay inside the area
};

// The frames of an ID3v2.2 tag (the bytes after its header) as ID3v2.3 frames. Stops at
// padding; a frame that runs past the end of the area stops the walk with Whole false. With
// MaxFrames of 0 or more, stops after that many frames converted (a load that reads no more).
V22Conversion ConvertV22Frames(QByteArrayView Area, qint64 MaxFrames = -1);

}  // namespace id32
