#pragma once
// The four text encodings of ID3v2 frames, in one place for every frame kind.
//
// Reading: 0 ISO-8859-1, 1 UTF-16 with byte-order mark, 2 UTF-16 big-endian (no mark),
// 3 UTF-8. A byte above 3 is malformed and raises EID32.
//
// Writing: a frame is written in encoding 0 when it was read in 0 (or is new) and all of
// its texts fit ISO-8859-1. Otherwise it keeps the encoding it was read with as far as
// the version being written allows (2 and 3 exist only in ID3v2.4), else it is written
// in 1. So a Latin-1 frame is written byte for byte, and another program's UTF-16 or
// UTF-8 text is never narrowed to "?".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <utility>

namespace id32 {

enum TextEncodingByte : quint8 {
  EncLatin1 = 0,
  EncUtf16 = 1,    // with byte-order mark
  EncUtf16BE = 2,  // ID3v2.4 only
  EncUtf8 = 3,     // ID3v2.4 only
};

// True for 0 to 3.
inline bool IsTextEncoding(quint8 Encoding) { return Encoding <= EncUtf8; }

// Raises EID32 for a byte that is no text encoding.
[[noreturn]] void RefuseTextEncoding(quint8 Encoding);
inline void RequireTextEncoding(quint8 Encoding) {
  if (!IsTextEncoding(Encoding)) RefuseTextEncoding(Encoding);
}

// The width of the terminator of a zero-terminated text: 2 for the UTF-16 forms, else 1.
inline int NulWidth(quint8 Encoding) { return Encoding == EncUtf16 || Encoding == EncUtf16BE ? 2 : 1; }

// Bytes in the given encoding to text. Encoding 1 honours each byte-order mark and reads
// little-endian before the first one; an odd trailing byte is dropped.
QString DecodeText(QByteArrayView Bytes, quint8 Encoding);

// A zero-terminated text at Position (Position ends after the terminator). A missing
// terminator raises EID32.
//
// Reusable (here and below) may hand over a text of the caller that nobody else holds,
// mostly the text a frame held before its reset: the text read is then written into its
// memory when that has the room, one allocation less for a frame read again and again as
// the files of a folder are listed. What the text reads is the same either way.
QString ReadZEncoded(QByteArrayView Image, qint64& Position, quint8 Encoding, QString Reusable = QString());

// Every byte from Position to the end of Image as text; Position ends at the end.
// Trailing terminators are dropped (they are not part of the text); NULs inside stay,
// as ID3v2.4 separates several values with them.
QString ReadEncodedToEnd(QByteArrayView Image, qint64& Position, quint8 Encoding,
                         QString Reusable = QString());

// The memory of a frame's text across the frame's reset, for the read that follows it.
class TReusableText {
 public:
  // Empties Text as clear() does; its memory is kept when nobody else holds it (and no
  // other is kept yet).
  void Keep(QString& Text) {
    if (Held.isNull() && Text.isDetached())
      Held.swap(Text);
    else
      Text.clear();
  }
  // The text kept (null when none), for a Reusable argument; nothing is kept after.
  QString Take() { return std::move(Held); }

 private:
  QString Held;
};

// True when every character of Text has an ISO-8859-1 code.
bool FitsLatin1(const QString& Text);

// The encoding a frame read in ReadEncoding and holding Texts is written in.
quint8 WriteEncoding(quint8 ReadEncoding, const QStringList& Texts, bool WriteV24);

// Text in the given encoding without terminator (encoding 1 begins with the mark FF FE).
QByteArray EncodeText(const QString& Text, quint8 Encoding);

// Text up to its first NUL character in the given encoding, followed by the terminator.
QByteArray EncodeZText(const QString& Text, quint8 Encoding);

}  // namespace id32
