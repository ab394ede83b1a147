// An ID3v2.3 year joined with its day and time is taken into the date frame directly, not by
// encoding the joined text and decoding it again: the frame must end up exactly as that
// decode leaves it, in every text encoding.
#include <gtest/gtest.h>

#include "support/qstring_print.h"
#include "tags/id32_frameheader.h"
#include "tags/id32_textencoding.h"
#include "tags/id32_textframe.h"

namespace {

// The frame decoded from Stamps stored in Encoding, as a tag holding it would be read.
void decodeStoredStamps(TDateFrameExt& Frame, const QString& Stamps, quint8 Encoding) {
  const QByteArray Body = QByteArray(1, char(Encoding)) + id32::EncodeText(Stamps, Encoding);
  TID32FrameHeader Header(Frame.FrameID);
  Header.Size = Body.size();
  Header.TagData = Body;
  Header.Decoded = true;
  Frame.Decode(Header, 0, false);
}

TEST(ID3DateStamps, TakingJoinedStampsLeavesTheFrameAsDecodingThemDoes) {
  const struct {
    const char* name;
    QString year;    // the year frame's text as stored
    QString joined;  // with day and time joined
  } cases[] = {
      {"year and day", QStringLiteral("2003"), QStringLiteral("2003-05-06")},
      {"year, day and time", QStringLiteral("1999"), QStringLiteral("1999-12-31T23:59")},
      {"two stamps, the first joined", QStringLiteral("2001") + QChar(0) + QStringLiteral("2002"),
       QStringLiteral("2001-02-03") + QChar(0) + QStringLiteral("2002")},
      {"an empty stamp between", QStringLiteral("2001") + QChar(0) + QChar(0) + QStringLiteral("2004"),
       QStringLiteral("2001-02-03") + QChar(0) + QChar(0) + QStringLiteral("2004-05-06T07:08")},
      {"a year with blanks", QStringLiteral(" 1987 "), QStringLiteral(" 1987 -01-02")},
      {"no digits", QStringLiteral("abcd"), QStringLiteral("abcd-01-02")},
      {"Latin-1 letters", QStringLiteral("Été"), QStringLiteral("Été-01-02")},
  };
  for (const quint8 encoding : {id32::EncLatin1, id32::EncUtf16, id32::EncUtf16BE, id32::EncUtf8}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", encoding " << int(encoding));
      TDateFrameExt decoded(QStringLiteral("TDRC"));
      decodeStoredStamps(decoded, c.joined, encoding);
      TDateFrameExt taken(QStringLiteral("TDRC"));
      decodeStoredStamps(taken, c.year, encoding);
      taken.TakeStamps(c.joined);
      EXPECT_EQ(taken.Present, decoded.Present);
      EXPECT_EQ(taken.TextEncoding, decoded.TextEncoding);
      EXPECT_EQ(taken.Text, decoded.Text);
      EXPECT_EQ(taken.GetStoredStamp(), decoded.GetStoredStamp());
      EXPECT_EQ(taken.UnchangedSinceRead(), decoded.UnchangedSinceRead());
      for (QString TDateFrame::*part : {&TDateFrame::Year, &TDateFrame::Month, &TDateFrame::Day, &TDateFrame::Hour,
                                        &TDateFrame::Minute, &TDateFrame::Second, &TDateFrame::DisplayPattern})
        EXPECT_EQ(taken.*part, decoded.*part);
      EXPECT_EQ(taken.HasTime, decoded.HasTime);
      EXPECT_EQ(taken.HasMonthDay, decoded.HasMonthDay);
      EXPECT_EQ(taken.GetDisplayText(), decoded.GetDisplayText());
      // What a save writes: the same body.
      taken.PrepareHeader(false);
      decoded.PrepareHeader(false);
      EXPECT_EQ(taken.Header.Size, decoded.Header.Size);
    }
  }
}

}  // namespace
