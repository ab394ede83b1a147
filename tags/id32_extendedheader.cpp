/*
 * Works out an extended header's whole length from its first four bytes, by the rule of the tag's
 * version.
 */
#include "tags/id32_extendedheader.h"

#include "tags/id32_functions.h"

using namespace id32;

qint64 TID32ExtendedHeader::GetLength(QIODevice& Stream, int MajorVersion) const {
  constexpr qint64 FieldSize = 4;
  const qint64 Start = Stream.pos();
  const DynamicArray Field = ReadStreamBytes(Stream, FieldSize);
  qint64 Position = 0;
  // A field value of 6 means 10 bytes in ID3v2.3, but 6 in ID3v2.4.
  const qint64 Length =
      MajorVersion == 4 ? qint64(ReadSyncSafe(Field, Position)) : qint64(ReadInt32BE(Field, Position)) + FieldSize;
  // Skipping less than the field would send the reader back into the extended header.
  if (Length < FieldSize)
    throw EID32(QStringLiteral("Extended header length %1 is shorter than its own size field").arg(Length));
  // Start lies before the size field, as Length includes it; a sequential stream has no known size
  // to compare with.
  if (!Stream.isSequential() && Length > Stream.size() - Start)
    throw EID32(QStringLiteral("Extended header of %1 bytes runs past the end of the data").arg(Length));
  return Length;
}
