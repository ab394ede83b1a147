#include "tags/id32_textencoding.h"

#include <QtEndian>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

#include "tags/id32_error.h"
#include "tags/id32_functions.h"

namespace id32 {

void RefuseTextEncoding(quint8 Encoding) { throw EID32(QStringLiteral("Unknown text encoding %1").arg(Encoding)); }

namespace {

// A text of Length units whose content is to be written: in the memory of Reusable when
// that is held by nobody else and has the room, but not far more (the text made may be
// kept long, in a record, and would carry the room along).
[[gnu::always_inline]] inline QString textOfLength(qsizetype Length, QString& Reusable) {
  if (Length > 0 && Reusable.isDetached()) {
    QString::DataPointer& D = Reusable.data_ptr();
    const qsizetype Room = D.constAllocatedCapacity() - D.freeSpaceAtBegin();
    if (Room >= Length && Room <= Length + 32) {
      // The length is set as resize() would set it, without its checks for sharing and
      // growth: both were just made.
      D.size = Length;
      D.data()[Length] = u'\0';
      return std::move(Reusable);
    }
  }
  return QString(Length, Qt::Uninitialized);
}

// Writes Count ISO-8859-1 bytes as the characters of the same codes; true when they are
// all ASCII. Every text of every listed file passes here: eight bytes are widened at once.
bool widenLatin1(const char* In, qsizetype Count, char16_t* Out) {
#if defined(__SSE2__)
  if (Count >= 8) {
    const __m128i Zero = _mm_setzero_si128();
    int High = 0;
    const auto widenEight = [&](qsizetype At) {
      const __m128i Bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(In + At));
      High |= _mm_movemask_epi8(Bytes);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + At), _mm_unpacklo_epi8(Bytes, Zero));
    };
    qsizetype At = 0;
    for (; At + 8 <= Count; At += 8) widenEight(At);
    if (At < Count) widenEight(Count - 8);  // the last bytes, overlapping the eight before
    return High == 0;
  }
#endif
  quint8 Seen = 0;
  for (qsizetype i = 0; i < Count; ++i) Seen |= quint8(Out[i] = quint8(In[i]));
  return Seen < 0x80;
}

// Valid UTF-8 (shortest forms, no surrogates, up to U+10FFFF) written to Out as the code
// units QString::fromUtf8 gives for it; -1 for anything else: a malformed or cut sequence,
// or a leading byte-order mark, which fromUtf8 drops.
[[gnu::noinline]] qsizetype decodeValidUtf8(const uchar* In, qsizetype Count, char16_t* Out) {
  if (Count >= 3 && In[0] == 0xEF && In[1] == 0xBB && In[2] == 0xBF) return -1;
  char16_t* const Start = Out;
  for (qsizetype i = 0; i < Count;) {
    const uchar Lead = In[i];
    if (Lead < 0x80) {
      *Out++ = Lead;
      ++i;
      continue;
    }
    const qsizetype Length = Lead < 0xC2 ? 0 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : Lead < 0xF5 ? 4 : 0;
    if (Length == 0 || Count - i < Length) return -1;
    char32_t Code = Lead & (0x7F >> Length);
    for (qsizetype k = 1; k < Length; ++k) {
      if ((In[i + k] & 0xC0) != 0x80) return -1;
      Code = Code << 6 | (In[i + k] & 0x3F);
    }
    static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return -1;
    if (Code >= 0x10000) {
      *Out++ = QChar::highSurrogate(Code);
      *Out++ = QChar::lowSurrogate(Code);
    } else {
      *Out++ = char16_t(Code);
    }
    i += Length;
  }
  return Out - Start;
}

// ISO-8859-1 bytes as text; UTF-8 bytes read so too when they are all ASCII, as most are.
[[gnu::always_inline]] inline QString fromLatin1(QByteArrayView Bytes, bool Utf8, QString& Reusable) {
  if (Bytes.isEmpty()) return Utf8 ? QString::fromUtf8(Bytes) : QString::fromLatin1(Bytes);
  QString Text = textOfLength(Bytes.size(), Reusable);
  if (widenLatin1(Bytes.data(), Bytes.size(), reinterpret_cast<char16_t*>(Text.data())) || !Utf8) return Text;
  // Other UTF-8 is decoded into the same text, which has the room (UTF-8 has no more code
  // units than bytes), rather than into a second one; what is not plain valid UTF-8 is
  // left to QString::fromUtf8's own handling.
  const qsizetype Length = decodeValidUtf8(reinterpret_cast<const uchar*>(Bytes.data()), Bytes.size(),
                                           reinterpret_cast<char16_t*>(Text.data()));
  if (Length < 0) return QString::fromUtf8(Bytes);
  Text.truncate(Length);
  return Text;
}

// Copies Count code units stored in the given byte order to Out.
void copyUnits(const char* Stored, qsizetype Count, bool BigEndian, char16_t* Out) {
  if (BigEndian)
    qFromBigEndian<char16_t>(Stored, Count, Out);
  else
    qFromLittleEndian<char16_t>(Stored, Count, Out);
}

[[gnu::always_inline]] inline QString fromUtf16(QByteArrayView Bytes, bool BigEndian, QString& Reusable) {
  const qsizetype Units = Bytes.size() / 2;
  QString Text = textOfLength(Units, Reusable);
  copyUnits(Bytes.data(), Units, BigEndian, reinterpret_cast<char16_t*>(Text.data()));
  return Text;
}

// Where the value starting at byte At ends: just past its NUL code unit, or at End.
// (At and End are even: the units of the text.)
qsizetype valueEnd(const char* Data, qsizetype At, qsizetype End) {
  const qint64 Nul = FindNulUnit(Data, At, End);
  return Nul < End ? Nul + 2 : End;
}

// Encoding 1 bytes that are not one value behind its mark (see decodeText).
[[gnu::noinline]] QString fromUtf16Values(QByteArrayView Bytes, QString& Reusable) {
  // Written straight into a text of the longest length it can have, cut at the end;
  // value by value, each copied at once.
  const char* const Data = Bytes.data();
  const qsizetype End = Bytes.size() & ~qsizetype(1);
  QString Text = textOfLength(Bytes.size() / 2, Reusable);
  char16_t* Out = reinterpret_cast<char16_t*>(Text.data());
  qsizetype Length = 0;
  bool BigEndian = false;
  for (qsizetype At = 0; At < End;) {
    const auto a = quint8(Data[At]);
    const auto b = quint8(Data[At + 1]);
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) {
      BigEndian = a == 0xFE;
      At += 2;
    }
    const qsizetype Next = valueEnd(Data, At, End);
    copyUnits(Data + At, (Next - At) / 2, BigEndian, Out + Length);
    Length += (Next - At) / 2;
    At = Next;
  }
  Text.truncate(Length);
  return Text;
}

// (DecodeText for the readers here, which have checked the encoding.) Taken into each
// reader with the usual paths below it: every text of every listed file comes through
// here, and the calls between them cost as much as the copy of a short text.
[[gnu::always_inline]] inline QString decodeText(QByteArrayView Bytes, quint8 Encoding, QString& Reusable) {
  switch (Encoding) {
    case EncLatin1:
      return fromLatin1(Bytes, false, Reusable);
    case EncUtf8:
      return fromLatin1(Bytes, true, Reusable);
    case EncUtf16BE:
      return fromUtf16(Bytes, true, Reusable);
    default: {
      // Several values in one frame may each carry their own mark, so a mark counts only
      // at the start of the text or right after a NUL; anywhere else FF FE and FE FF are
      // the characters U+FEFF or U+FFFE of the text itself. A text without a mark (which
      // the format does not allow) is taken as little-endian, the order of the programs
      // that leave the mark out.
      const char* const Data = Bytes.data();
      const qsizetype End = Bytes.size() & ~qsizetype(1);
      // The usual text: one value behind its mark. Made at its length and copied at once.
      if (End >= 2 && valueEnd(Data, 2, End) == End) {
        const auto a = quint8(Data[0]), b = quint8(Data[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))
          return fromUtf16(Bytes.sliced(2, End - 2), a == 0xFE, Reusable);
      }
      return fromUtf16Values(Bytes, Reusable);
    }
  }
}

}  // namespace

QString DecodeText(QByteArrayView Bytes, quint8 Encoding) {
  RequireTextEncoding(Encoding);
  QString None;  // nothing to reuse
  return decodeText(Bytes, Encoding, None);
}

QString ReadZEncoded(QByteArrayView Image, qint64& Position, quint8 Encoding, QString Reusable) {
  RequireTextEncoding(Encoding);
  return decodeText(ViewZBytes(Image, Position, NulWidth(Encoding)), Encoding, Reusable);
}

QString ReadEncodedToEnd(QByteArrayView Image, qint64& Position, quint8 Encoding, QString Reusable) {
  RequireTextEncoding(Encoding);
  QByteArrayView Bytes = ViewBytes(Image, Position, Image.size() - Position);
  // The terminators at the end are left out of the bytes where that is certain to give the
  // same text (most texts end in one), so that the text is made at its length at once:
  // NUL code units of the two-byte forms (the odd last byte is no unit), NUL bytes of the
  // one-byte forms unless a UTF-8 sequence could end in front of them.
  if (NulWidth(Encoding) == 2) {
    Bytes.truncate(Bytes.size() & ~qsizetype(1));
    while (Bytes.size() >= 2 && Bytes[Bytes.size() - 1] == 0 && Bytes[Bytes.size() - 2] == 0) Bytes.chop(2);
  } else {
    qsizetype Kept = Bytes.size();
    while (Kept > 0 && Bytes[Kept - 1] == 0) --Kept;
    if (Encoding == EncLatin1 || Kept == 0 || quint8(Bytes[Kept - 1]) < 0x80) Bytes.truncate(Kept);
  }
  QString Text = decodeText(Bytes, Encoding, Reusable);
  const QChar* const Units = Text.constData();
  qsizetype Length = Text.size();
  while (Length > 0 && Units[Length - 1] == QChar(0)) --Length;
  if (Length < Text.size()) Text.truncate(Length);
  return Text;
}

bool FitsLatin1(const QString& Text) {
  for (const QChar c : Text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

quint8 WriteEncoding(quint8 ReadEncoding, const QStringList& Texts, bool WriteV24) {
  if (ReadEncoding == EncLatin1) {
    bool Fits = true;
    for (const QString& Text : Texts) Fits = Fits && FitsLatin1(Text);
    if (Fits) return EncLatin1;
  }
  if ((ReadEncoding == EncUtf16BE || ReadEncoding == EncUtf8) && WriteV24) return ReadEncoding;
  return EncUtf16;
}

QByteArray EncodeText(const QString& Text, quint8 Encoding) {
  RequireTextEncoding(Encoding);
  switch (Encoding) {
    case EncLatin1:
      return Text.toLatin1();
    case EncUtf8:
      return Text.toUtf8();
    default: {
      QByteArray Bytes;
      Bytes.reserve(2 * Text.size() + 2);
      if (Encoding == EncUtf16) Bytes.append("\xFF\xFE", 2);
      // Each value after a NUL gets its own mark, as the reader expects a mark only at
      // the start of a value; so a value that begins with U+FEFF keeps it.
      bool ValueStart = false;
      for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (Encoding == EncUtf16) {
          if (ValueStart) Bytes.append("\xFF\xFE", 2);
          Bytes.append(char(u & 0xFF));
          Bytes.append(char(u >> 8));
          ValueStart = u == 0;
        } else {
          Bytes.append(char(u >> 8));
          Bytes.append(char(u & 0xFF));
        }
      }
      return Bytes;
    }
  }
}

QByteArray EncodeZText(const QString& Text, quint8 Encoding) {
  const qsizetype Nul = Text.indexOf(QChar(0));
  QByteArray Bytes = EncodeText(Nul < 0 ? Text : Text.left(Nul), Encoding);
  Bytes.append(QByteArray(NulWidth(Encoding), '\0'));
  return Bytes;
}

}  // namespace id32
