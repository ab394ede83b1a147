// An ID3v2.3 original release year (TORY) is read into the original release date. A text
// there that is no year goes back as it came, in every save: made into a date, it would
// come back as the year "0000" and a user text of its own.
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "support/qstring_print.h"

namespace {

QByteArray v23TagOf(const QByteArray& frameID, const QByteArray& latin1Text) {
  const QByteArray body = QByteArray(1, '\0') + latin1Text;
  QByteArray frame = frameID;
  for (int shift = 24; shift >= 0; shift -= 8) frame += char((body.size() >> shift) & 0xFF);
  frame += QByteArray(2, '\0') + body;
  QByteArray tag("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag += char((frame.size() >> shift) & 0x7F);
  return tag + frame;
}

TEST(ID3OriginalYear, AnOriginalYearThatIsNoYearGoesBackAsItCame) {
  const struct {
    QByteArray stored;
    QByteArray written;  // TORY's text after a save
  } cases[] = {
      {"1999", "1999"},
      {"Old T", "Old T"},
      {"Old T/\x01", "Old T/\x01"},
      {"19xx", "19xx"},
      {" 1987", " 1987"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toHex().constData());
    auto tag = id32test::load(v23TagOf("TORY", c.stored));
    const QByteArray first = id32test::saved(*tag, false);
    auto again = id32test::load(first);
    const QByteArray second = id32test::saved(*again, false);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first.contains(QByteArray("TORY")));
    EXPECT_TRUE(first.contains(QByteArray(1, '\0') + c.written)) << first.toHex().constData();
    EXPECT_FALSE(first.contains("TXXX")) << first.toHex().constData();
  }
}

}  // namespace
