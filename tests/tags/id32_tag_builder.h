#pragma once
// Builds ID3v2 tags byte by byte for tests, independently of the writers under test.
#include <QByteArray>
#include <QString>

namespace tagbuild {

// Four size bytes: sync-safe (7 bits each) or plain big-endian.
QByteArray sizeBytes(quint32 size, bool syncSafe);

// One frame: id, body size (sync-safe when `syncSafe`), two flag bytes, then the body.
QByteArray frame(const char* id, const QByteArray& body, bool syncSafe, quint8 status = 0, quint8 format = 0);

// One ID3v2.2 frame: three-letter id, three-byte plain size, the body.
QByteArray frame22(const char* id, const QByteArray& body);

// A text-frame body in encoding 0.
QByteArray latin1(const QString& text);

// A tag: header with `version` and `flags`, the given bytes after it (frames and padding)
// and `padding` zero bytes; the header size counts everything after the header.
QByteArray tag(int version, const QByteArray& frames, int padding = 0, quint8 flags = 0);

// A tag whose header declares `declaredSize` whatever follows.
QByteArray tagWithSize(int version, quint32 declaredSize, const QByteArray& after, quint8 flags = 0);

}  // namespace tagbuild
