#pragma once
// The ID3v2 extended header. Nothing in it is used, so it is only measured, to be skipped.

#include <QIODevice>

class TID32ExtendedHeader {
 public:
  // Reads the extended header's 4-byte size field from a stream positioned just after the
  // tag header, and returns the extended header's whole length in bytes, size field
  // included. In ID3v2.3 the field is plain big-endian and does not count itself (length
  // = field + 4); in ID3v2.4 it is sync-safe and counts itself (length = field). The
  // stream is left just after the size field.
  // Raises EID32 when the field cannot be read, when an ID3v2.4 length is shorter than
  // the field itself, or when the length runs past the end of a seekable stream.
  qint64 GetLength(QIODevice& Stream, int MajorVersion) const;
};
