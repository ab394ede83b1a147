#pragma once
// ID3v2 tags built byte by byte for the benchmarks, independently of the program's writers.
#include <QByteArray>
#include <QtEndian>

namespace tagbytes {

// Four size bytes: sync-safe (7 bits each) or a plain big-endian number.
inline QByteArray sizeBytes(quint32 size, bool syncSafe) {
  if (syncSafe) size = (size & 0x7F) | (size & 0x3F80) << 1 | (size & 0x1FC000) << 2 | (size & 0xFE00000) << 3;
  QByteArray bytes(4, '\0');
  qToBigEndian(size, bytes.data());
  return bytes;
}

// One frame: id, body size (sync-safe in ID3v2.4), the two flag bytes, the body.
inline QByteArray frame(const char* id, const QByteArray& body, bool v24, quint8 status = 0, quint8 format = 0) {
  return QByteArray(id, 4) + sizeBytes(quint32(body.size()), v24) + char(status) + char(format) + body;
}

// A tag of the given version (3 or 4) holding the given frames, without padding.
inline QByteArray tag(int version, const QByteArray& frames) {
  return QByteArray("ID3") + char(version) + QByteArray(2, '\0') + sizeBytes(quint32(frames.size()), true) + frames;
}

}  // namespace tagbytes
