/*
 * Builds tags from the inside out by concatenation, bodies into frames and frames into a tag, with
 * sizeBytes encoding each size field.
 */
#include "id32_tag_builder.h"

namespace tagbuild {

QByteArray sizeBytes(quint32 size, bool syncSafe) {
  QByteArray b(4, '\0');
  // Filled from the last byte back, lowest bits first: 5000 gives 00 00 27 08 sync-safe, 00 00 13
  // 88 plain.
  for (int i = 3; i >= 0; --i) {
    b[i] = char(syncSafe ? (size & 0x7F) : (size & 0xFF));
    size >>= syncSafe ? 7 : 8;
  }
  return b;
}

QByteArray frame(const char* id, const QByteArray& body, bool syncSafe, quint8 status, quint8 format) {
  return QByteArray(id, 4) + sizeBytes(quint32(body.size()), syncSafe) + char(status) + char(format) + body;
}

QByteArray frame22(const char* id, const QByteArray& body) {
  // Dropping the high size byte limits the body to under 16 MiB.
  return QByteArray(id, 3) + sizeBytes(quint32(body.size()), false).mid(1) + body;
}

QByteArray latin1(const QString& text) { return QByteArray(1, '\0') + text.toLatin1(); }

QByteArray tagWithSize(int version, quint32 declaredSize, const QByteArray& after, quint8 flags) {
  // The header size is sync-safe whatever the version, even where frame sizes are plain.
  return QByteArray("ID3") + char(version) + char(0) + char(flags) + sizeBytes(declaredSize, true) + after;
}

QByteArray tag(int version, const QByteArray& frames, int padding, quint8 flags) {
  const QByteArray after = frames + QByteArray(padding, '\0');
  return tagWithSize(version, quint32(after.size()), after, flags);
}

}  // namespace tagbuild
