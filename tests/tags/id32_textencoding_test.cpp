// The four ID3v2 text encodings as read, and the encoding a frame is written in.
#include <gtest/gtest.h>

#include "tags/id32_error.h"
#include "tags/id32_textencoding.h"
#include "tags/id32_textframe.h"
#include "id32_frame_testing.h"

using namespace id32;

namespace {

const QString kEAcute = QString::fromUtf8("Caf\u00e9");     // fits ISO-8859-1
using frametest::kCyrillic;  // does not

TEST(Id32TextEncoding, TitleReadInEachEncoding) {
  struct Case {
    const char* name;
    QByteArray body;
    QString text;
  };
  const Case cases[] = {
      {"latin-1", QByteArray("\0Caf\xE9", 5), kEAcute},
      {"latin-1 with terminator", QByteArray("\0Caf\xE9\0", 6), kEAcute},
      {"utf-16 little-endian mark", QByteArray::fromHex("01FFFE4300610066 00E900"), kEAcute},
      {"utf-16 big-endian mark", QByteArray::fromHex("01FEFF0416 0443043A"), kCyrillic},
      {"utf-16 with terminator", QByteArray::fromHex("01FFFE16044304 3A040000"), kCyrillic},
      {"utf-16 without mark", QByteArray::fromHex("01 4100 4200"), "AB"},
      {"utf-16 values with own marks", QByteArray::fromHex("01 FFFE4100 0000 FEFF0042"), QString("A") + QChar(0) + "B"},
      {"utf-16 odd trailing byte", QByteArray::fromHex("01FFFE41004200 43"), "AB"},
      {"utf-16 value without mark keeps the order before",
       QByteArray::fromHex("01 FEFF0041 0000 0042"), QString("A") + QChar(0) + "B"},
      {"utf-16 mark inside a value is a character", QByteArray::fromHex("01 FFFE4100 FFFE 4200"),
       QString("A") + QChar(0xFEFF) + "B"},
      {"utf-16 empty values", QByteArray::fromHex("01 FFFE 0000 FEFF 0000 0041"),
       QString(QChar(0)) + QChar(0) + "A"},
      {"utf-16BE", QByteArray::fromHex("02041604 43043A"), kCyrillic},
      {"utf-8", QByteArray("\x03") + kCyrillic.toUtf8(), kCyrillic},
      {"utf-8 two values", QByteArray("\x03" "A\0B\0", 5), QString("A") + QChar(0) + "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextFrame frame("TIT2");
    const auto result = frametest::decodeBody(frame, "TIT2", c.body);
    EXPECT_EQ(result.end, 10 + c.body.size());
    EXPECT_TRUE(frame.Present);
    EXPECT_EQ(frame.Text, c.text);
  }
}

// The text of a frame's last value is made at its length where its terminators can be
// left out of the bytes first. Against the plain reading -- the whole bytes decoded (a
// mark counting at the start and after each NUL unit, an odd last byte dropped), then the
// NULs at the end of the text cut -- every shape of bytes around that shortcut must read
// alike, emptiness and nullness included.
TEST(Id32TextEncoding, TextsToTheEndReadAsThePlainReadingGivesThem) {
  const auto plain = [](QByteArrayView bytes, quint8 encoding) {
    QString text;
    if (encoding == EncLatin1) {
      text = QString::fromLatin1(bytes);
    } else if (encoding == EncUtf8) {
      text = QString::fromUtf8(bytes);
    } else {
      text = QString(bytes.size() / 2, Qt::Uninitialized);
      qsizetype length = 0;
      bool bigEndian = encoding == EncUtf16BE;
      bool valueStart = true;  // a mark counts only where a value starts
      for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
        const auto a = quint8(bytes[at]), b = quint8(bytes[at + 1]);
        if (encoding == EncUtf16 && valueStart && ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) {
          bigEndian = a == 0xFE;
          valueStart = false;
          continue;
        }
        const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        text[length++] = QChar(unit);
        valueStart = unit == 0;
      }
      text.truncate(length);
    }
    while (!text.isEmpty() && text.back() == QChar(0)) text.chop(1);
    return text;
  };
  const QByteArray oneByte[] = {
      QByteArray(),           QByteArray("", 1),        QByteArray("\0\0\0", 3),
      QByteArray("Plain"),    QByteArray("Two\0\0", 5), QByteArray("Two\0values\0", 11),
      QByteArray("Caf\xe9\0", 5), QByteArray("Caf\xc3\xa9\0", 6), QByteArray("Cut \xc3\0\0", 7),
      QByteArray("\xe2\x82\0", 3), QByteArray("\xef\xbb\xbfMarked\0", 10),
      // UTF-8 beyond ASCII: valid forms of every length, noncharacters and the last code
      // point, a mark inside; then what is no valid UTF-8: surrogates, overlong forms, past
      // U+10FFFF, a lone continuation byte, a sequence cut by the next character.
      QByteArray("Track 1 \xe2\x80\x93 \xe5\x9d\x82\xe6\x9c\xac\xe9\xbe\x8d\xe4\xb8\x80"),
      QByteArray("\xd0\x94\xd0\xb5\xd0\xbb\xd1\x8c\xd1\x84\xd0\xb8\xd0\xbd\0"),
      QByteArray("\xf0\x9f\x98\x80 and \xf4\x8f\xbf\xbf, \xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90"),
      QByteArray("a\xef\xbb\xbf" "b\xc2\x80\xdf\xbf\xed\x9f\xbf\xee\x80\x80"),
      QByteArray("Surrogate \xed\xa0\x80\xed\xb0\x80"), QByteArray("Overlong \xc0\x80 \xe0\x80\x80 \xf0\x8f\xbf\xbf"),
      QByteArray("Too high \xf4\x90\x80\x80 \xf8\x88\x80\x80\x80"), QByteArray("Lone \x80 byte"),
      QByteArray("Cut \xe2\x80 by \xf0\x9f\x98 the next"), QByteArray("Latin-1 R\xf6yksopp in UTF-8"),
  };
  const QByteArray twoByte[] = {
      QByteArray(),
      QByteArray("\0", 1),
      QByteArray("\0\0", 2),
      QByteArray("\xff\xfe", 2),
      QByteArray("\xff\xfe\0\0", 4),
      QByteArray("\xff\xfe" "A\0b\0", 6),
      QByteArray("\xff\xfe" "A\0b\0\0\0", 8),
      QByteArray("\xff\xfe" "A\0\0", 5),
      QByteArray("\xfe\xff\0A\0b\0\0", 8),
      QByteArray("A\0b\0", 4),
      QByteArray("\xff\xfe" "A\0\0\0\xfe\xff\0B\0\0", 12),
      QByteArray("\xff\xfe" "A\0\0\0\xff\xfe\0\0", 10),
      QByteArray("\xff\xfe" "A\0\xff\xfe" "B\0", 8),
      QByteArray("\xff\xfe\xff\xfe" "A\0", 6),
      QByteArray("\xff\xfe" "A\0\0\0\0\0\0", 9),
  };
  const auto check = [&](const QByteArray& bytes, quint8 encoding) {
    SCOPED_TRACE(QStringLiteral("encoding %1, bytes %2").arg(encoding).arg(bytes.toHex(' ')).toStdString());
    qint64 at = 0;
    const QString read = ReadEncodedToEnd(bytes, at, encoding);
    const QString expected = plain(bytes, encoding);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.isNull(), expected.isNull());
    EXPECT_EQ(at, bytes.size());
    // The same into the memory of a text nobody else holds, as a frame read again gives.
    QString spare(bytes.size() + 2, QLatin1Char('x'));
    at = 0;
    EXPECT_EQ(ReadEncodedToEnd(bytes, at, encoding, std::move(spare)), expected);
  };
  for (const QByteArray& bytes : oneByte)
    for (const quint8 encoding : {quint8(EncLatin1), quint8(EncUtf8)}) check(bytes, encoding);
  for (const QByteArray& bytes : twoByte)
    for (const quint8 encoding : {quint8(EncUtf16), quint8(EncUtf16BE)}) check(bytes, encoding);
}

TEST(Id32TextEncoding, UnknownEncodingIsMalformedAndLeavesFrameEmpty) {
  TTextFrame frame("TIT2");
  ASSERT_EQ(frametest::decodeBody(frame, "TIT2", QByteArray("\0Old", 4)).end, 14);
  const auto result = frametest::decodeBody(frame, "TIT2", QByteArray("\x04New", 4));
  EXPECT_EQ(result.end, -1);
  EXPECT_FALSE(result.error.isEmpty());
  EXPECT_FALSE(frame.Present);
  EXPECT_TRUE(frame.Text.isEmpty());
}

// Read encoding x text x version -> the encoding byte and text bytes written.
TEST(Id32TextEncoding, WriteEncodingRule) {
  struct Case {
    quint8 readEncoding;
    QString text;
    bool v24;
    QByteArray body;  // as written
  };
  const Case cases[] = {
      {0, kEAcute, false, QByteArray("\0Caf\xE9", 5)},
      {0, kEAcute, true, QByteArray("\0Caf\xE9", 5)},
      {0, kCyrillic, false, QByteArray::fromHex("01FFFE16044304 3A04")},
      {0, kCyrillic, true, QByteArray::fromHex("01FFFE16044304 3A04")},
      {1, "Ab", false, QByteArray::fromHex("01FFFE41006200")},
      {1, "Ab", true, QByteArray::fromHex("01FFFE41006200")},
      {2, "Ab", true, QByteArray::fromHex("0200410062")},
      {2, "Ab", false, QByteArray::fromHex("01FFFE41006200")},
      {3, kCyrillic, true, QByteArray("\x03") + kCyrillic.toUtf8()},
      {3, kEAcute, false, QByteArray::fromHex("01FFFE4300610066 00E900")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.readEncoding) << " " << c.text.toStdString() << " v2."
                                    << (c.v24 ? 4 : 3));
    EXPECT_EQ(WriteEncoding(c.readEncoding, {c.text}, c.v24), quint8(c.body[0]));
    TTextFrame frame("TIT2");
    frame.TextEncoding = c.readEncoding;
    frame.Text = c.text;
    frame.Present = true;
    const QByteArray written = frametest::writeFrame(frame, c.v24);
    EXPECT_EQ(frame.Header.Size, c.body.size());
    EXPECT_EQ(written.mid(10).toHex(' '), c.body.toHex(' '));
    // What is written reads back as the same text.
    TTextFrame back("TIT2");
    frametest::decodeBody(back, "TIT2", written.mid(10));
    EXPECT_EQ(back.Text, c.text);
  }
}

TEST(Id32TextEncoding, ZeroTerminatedTextsStopAtTheirOwnTerminator) {
  // A UTF-16 terminator is two zero bytes at an even distance; a zero high byte is not one.
  const QByteArray image = QByteArray::fromHex("FFFE 4100 0001 0000 5A00");
  qint64 at = 0;
  EXPECT_EQ(ReadZEncoded(image, at, EncUtf16), QString("A") + QChar(0x100));
  EXPECT_EQ(at, 8);
  EXPECT_EQ(EncodeZText(QString("ab") + QChar(0) + "c", EncUtf16BE).toHex(), "006100620000");
  at = 0;
  EXPECT_THROW(ReadZEncoded(QByteArray::fromHex("FFFE41"), at, EncUtf16), EID32);
}

TEST(Id32TextEncoding, UnitTerminatorFoundWhereverItLies) {
  // Terminators near and past the eight units looked at at once, behind zero bytes that
  // straddle two units, and an odd byte at the end that is no unit.
  for (int units = 0; units < 20; ++units) {
    for (const bool straddle : {false, true}) {
      QByteArray image("\xff\xfe", 2);
      QString expected;
      for (int i = 0; i < units; ++i) {
        const char16_t unit = straddle && i % 2 == 0 ? char16_t(0x0100) : char16_t(0x0041 + i);
        image.append(char(unit & 0xFF)).append(char(unit >> 8));
        expected += QChar(unit);
      }
      SCOPED_TRACE(image.toHex(' ').toStdString());
      qint64 at = 0;
      EXPECT_EQ(ReadZEncoded(image + QByteArray("\0\0Z\0", 4), at, EncUtf16), expected);
      EXPECT_EQ(at, image.size() + 2);
      at = 0;
      EXPECT_THROW(ReadZEncoded(image + QByteArray("\0", 1), at, EncUtf16), EID32);
    }
  }
}

}  // namespace
