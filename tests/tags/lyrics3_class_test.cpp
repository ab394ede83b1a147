/*
 * Exercises TLyrics3Object on in-memory files: finding a tag from its trailer, decoding its fields
 * and writing them back. Helpers build tags with correct sizes, so a test that wants a broken one
 * spells out the bad bytes itself. Reading depends on detection, which leaves the stream at the
 * tag's start. Where reading or writing fails, the tests also expect exactly one message, caught
 * by ScriptedDialogs.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"
#include "tags/lyrics3_class.h"

namespace {

// "LYRICSBEGIN" + fields + the six-digit size + "LYRICS200", as a well-formed tag has it.
QByteArray wrapTag(const QByteArray& fields) {
  // The size counts "LYRICSBEGIN" and the fields, but neither its own six digits nor the nine
  // bytes of "LYRICS200". 19 bytes of fields give 11 + 19 = 30, stored as "000030", in a tag of 45
  // bytes.
  const QByteArray content = "LYRICSBEGIN" + fields;
  return content + QByteArray::number(content.size()).rightJustified(6, '0') + "LYRICS200";
}

// One field: id, five-digit body size, body.
QByteArray field(const char* id, const QByteArray& body) {
  // field("AUT", "Bob") gives "AUT00003Bob". The size is computed, so this cannot build a field
  // whose size is wrong.
  return id + QByteArray::number(body.size()).rightJustified(5, '0') + body;
}

const QByteArray kAudioBytes(300, '\xAA');
// 128 bytes in all, the value the tests pass as `trailing` when this block follows the Lyrics3
// tag.
const QByteArray kId3v1 = "TAG" + QByteArray(125, '\0');

// Detects and reads the tag of `file`, as the audio file object does.
struct ReadResult {
  bool detected = false;
  bool read = false;
};
// `trailing` is the number of bytes behind the Lyrics3 tag. `file` is taken by value because
// QBuffer needs an array it can point to for as long as it is open. `read` stays false when
// nothing was detected.
ReadResult detectAndRead(TLyrics3Object& l3, QByteArray file, qint64 trailing = 0) {
  QBuffer buf(&file);
  buf.open(QIODevice::ReadOnly);
  ReadResult r;
  r.detected = l3.Detect(buf, trailing);
  // Must follow Detect on the same buffer without a seek between them: reading starts at the
  // position Detect left.
  if (r.detected) r.read = l3.ReadFromStream(buf);
  return r;
}

// Returns the bytes written, empty when there were none; `ok` tells an empty tag (true) from a
// refused one (false).
QByteArray writtenLyrics3(TLyrics3Object& l3, bool* ok = nullptr) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  const bool result = l3.WriteToStream(buf);
  if (ok) *ok = result;
  return out;
}

TEST(Lyrics3Detect, FindsTagBeforeIdv1OrAtEndAndStopsAtItsStart) {
  // Content of 123 bytes: 11 + IND (10) + AUT header (8) + 94 body bytes.
  const QByteArray tag = wrapTag("IND0000210AUT00094" + QByteArray(94, 'a'));
  ASSERT_TRUE(tag.endsWith("000123LYRICS200"));

  TLyrics3Object l3;
  QByteArray plain = kAudioBytes + tag;
  QBuffer buf(&plain);
  buf.open(QIODevice::ReadOnly);
  EXPECT_TRUE(l3.Detect(buf, 0));
  // 123 bytes of content + 6 size digits + 9 bytes of "LYRICS200".
  EXPECT_EQ(l3.TagSize, 138);
  EXPECT_TRUE(l3.Found);
  EXPECT_EQ(buf.pos(), kAudioBytes.size());

  QByteArray withId3v1 = kAudioBytes + tag + kId3v1;
  QBuffer buf1(&withId3v1);
  buf1.open(QIODevice::ReadOnly);
  // With no trailing size given, the search ends in the NULs of the ID3v1 block. The next call on
  // the same object succeeds, so a miss must leave nothing behind that blocks a later search.
  EXPECT_FALSE(l3.Detect(buf1, 0));
  EXPECT_TRUE(l3.DetectError().isEmpty()) << "no trailer there at all";
  EXPECT_TRUE(l3.Detect(buf1, 128));
  EXPECT_EQ(buf1.pos(), kAudioBytes.size());
}

TEST(Lyrics3Detect, UnsoundTrailersMeanNoTag) {
  const QByteArray good = wrapTag("IND0000210AUT00001X");  // 45 bytes
  struct Case {
    const char* name;
    QByteArray file;
    bool explained;  // a "LYRICS200" was there, so the rejection has a reason
  };
  // Each row breaks one thing. "size one past the file" claims 12 bytes where 11 precede the
  // trailer. In "LYRICSBEGIN missing" the size is right (11 + 19 = 30), so only the check of the
  // opening marker can reject it. "size pointing inside the tag" says 20 instead of 30 and so
  // lands on the final N of "LYRICSBEGIN". The nine-byte file is shorter than the 15-byte trailer
  // and gets no reason, although it spells the marker.
  const Case cases[] = {
      {"empty file", QByteArray(), false},
      {"shorter than a trailer", "LYRICS200", false},
      {"bare trailer", "000000LYRICS200", true},
      {"size with a letter", kAudioBytes + "LYRICSBEGININD0000210" + "0000a1LYRICS200", true},
      {"size with a sign", kAudioBytes + "LYRICSBEGIN" + "-00011LYRICS200", true},
      {"size with a blank", kAudioBytes + "LYRICSBEGIN" + " 00011LYRICS200", true},
      {"size larger than the file", kAudioBytes + "LYRICSBEGIN" + "999999LYRICS200", true},
      {"size one past the file", "LYRICSBEGIN" + QByteArray("000012LYRICS200"), true},
      {"LYRICSBEGIN missing", kAudioBytes + QByteArray(11, 'x') + "IND0000210AUT00001X" + "000030LYRICS200", true},
      {"size pointing inside the tag", kAudioBytes + good.left(30) + "000020LYRICS200", true},
      {"trailer shifted by one", kAudioBytes + good.left(good.size() - 15) + "00030LYRICS200 ", true},
  };
  for (const Case& c : cases) {
    TLyrics3Object l3;
    QByteArray file = c.file;
    QBuffer buf(&file);
    buf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(l3.Detect(buf, 0)) << c.name;
    EXPECT_FALSE(l3.Found) << c.name;
    EXPECT_EQ(!l3.DetectError().isEmpty(), c.explained) << c.name;
  }
  // 3 - 128 is negative, so the end of the search would lie before the start of the file.
  TLyrics3Object l3;
  QByteArray shortFile = "TAG";
  QBuffer buf(&shortFile);
  buf.open(QIODevice::ReadOnly);
  EXPECT_FALSE(l3.Detect(buf, 128)) << "trailing size larger than the file";
}

TEST(Lyrics3Read, DecodesEveryField) {
  ScriptedDialogs dialogs;
  TLyrics3Object l3;
  // INF ends in CR LF and LYR does not, which shows how line ends count: the closing one of INF
  // yields a last, empty line. The byte E9 is ISO-8859-1 and must arrive as U+00E9.
  const QByteArray fields = field("IND", "11x") + field("LYR", "Line1\r\nLine2") +
                            field("INF", "Info\r\n\xE9\r\n") + field("AUT", "Bob") + field("EAL", "Album") +
                            field("EAR", "Artist") + field("ETT", "Title") +
                            field("IMG", "a.jpg||Cover||00:00\r\nb.jpg||Back\r\nsolo");
  ASSERT_TRUE(fields.startsWith("IND0000311xLYR00012"));
  const ReadResult r = detectAndRead(l3, kAudioBytes + wrapTag(fields) + kId3v1, 128);
  ASSERT_TRUE(r.detected);
  EXPECT_TRUE(r.read);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
  EXPECT_TRUE(l3.LyricsPresent);
  EXPECT_TRUE(l3.TimeStamps) << "an IND body of three characters still gives both indicators";
  EXPECT_EQ(l3.LyricsLines, QStringList({"Line1", "Line2"}));
  EXPECT_EQ(l3.InfoLines, QStringList({"Info", QString(QChar(0xE9)), ""}));
  EXPECT_EQ(l3.Author, "Bob");
  EXPECT_EQ(l3.Album, "Album");
  EXPECT_EQ(l3.Artist, "Artist");
  EXPECT_EQ(l3.Title, "Title");
  // The three image lists stay the same length, so one index addresses one image. A line without
  // "||" counts as the description, with empty file name and time; a line with two parts lacks
  // only the time.
  EXPECT_EQ(l3.ImageFiles(), QStringList({"a.jpg", "b.jpg", ""}));
  EXPECT_EQ(l3.ImageEntries(), QStringList({"Cover", "Back", "solo"}));
  EXPECT_EQ(l3.ImageTimestamps(), QStringList({"00:00", "", ""}));
}

// A bad field ends the reading with a message, but fields decoded before it stay, and so does
// Found. AUT therefore comes before the bad LYR in every row.
TEST(Lyrics3Read, UnsoundFieldsAreReportedAndKeepWhatCameBefore) {
  struct Case {
    const char* name;
    QByteArray fields;
  };
  // "-0008" and " 0008" would pass a lenient number parser, so the size has to be checked digit by
  // digit. The last row claims 99 bytes where 3 are left.
  const Case cases[] = {
      {"size with a dash", "IND0000210AUT00001XLYR-0008abcdefgh"},
      {"size with blanks", "IND0000210AUT00001XLYR 0008abcdefgh"},
      {"body past the size digits", "IND0000210AUT00001XLYR00099abc"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so the count of one message below belongs to that row alone.
    ScriptedDialogs dialogs;
    TLyrics3Object l3;
    const ReadResult r = detectAndRead(l3, kAudioBytes + wrapTag(c.fields));
    ASSERT_TRUE(r.detected) << c.name;
    EXPECT_FALSE(r.read) << c.name;
    EXPECT_TRUE(l3.Found) << c.name;
    EXPECT_EQ(l3.Author, "X") << c.name;
    EXPECT_TRUE(l3.LyricsLines.isEmpty()) << c.name;
    ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
    EXPECT_TRUE(dialogs.shown.first().startsWith("Unknown error occurred while decoding Lyrics 3. Error: ")) << c.name;
  }
}

TEST(Lyrics3Read, ForgetsFieldsOfAnEarlierTag) {
  TLyrics3Object l3;
  ASSERT_TRUE(detectAndRead(l3, kAudioBytes + wrapTag("IND0000210AUT00001XLYR00003abc")).read);
  // This tag has neither AUT nor LYR, so values left from the first read would show up here.
  ASSERT_TRUE(detectAndRead(l3, kAudioBytes + wrapTag("IND0000200ETT00001T")).read);
  EXPECT_EQ(l3.Author, "");
  EXPECT_TRUE(l3.LyricsLines.isEmpty());
  EXPECT_EQ(l3.Title, "T");
}

TEST(Lyrics3Write, LaysOutFieldsInOrderWithSizes) {
  TLyrics3Object author;
  author.Author = "X";
  const QByteArray onlyAuthor = writtenLyrics3(author);
  // IND is written although only the author was set; its "00" stands for no lyrics and no time
  // stamps. 11 + 10 + 9 = 30 bytes of content.
  EXPECT_EQ(onlyAuthor, QByteArray("LYRICSBEGININD0000200AUT00001X000030LYRICS200"));
  EXPECT_EQ(onlyAuthor.size(), 45);

  TLyrics3Object full;
  full.TimeStamps = true;
  full.Title = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac");  // é fits ISO-8859-1, the euro sign does not
  full.LyricsLines = {"one", "two"};
  full.InfoLines = {"info  ", "", ""};
  full.AddImageLine("c.jpg||Cover||00:01");
  // Sizes count encoded bytes: the title takes 6, with "?" for the euro sign. Each lyrics line is
  // closed by CR LF (3 + 2 + 3 + 2 = 10), while INF loses its trailing blanks and empty lines and
  // keeps 4.
  EXPECT_EQ(writtenLyrics3(full), wrapTag("IND0000211"
                                   "ETT00006Caf\xE9 ?"
                                   "LYR00010one\r\ntwo\r\n"
                                   "INF00004info"
                                   "IMG00019c.jpg||Cover||00:01"));
  // The test never sets this; it has to agree with the first "1" of the IND just written.
  EXPECT_TRUE(full.LyricsPresent);

  TLyrics3Object empty;
  empty.TimeStamps = true;
  bool ok = false;
  // A time stamp flag alone is no content: nothing is written, and that counts as success.
  EXPECT_TRUE(writtenLyrics3(empty, &ok).isEmpty());
  EXPECT_TRUE(ok);
}

TEST(Lyrics3Write, ReadTagWritesBackByteForByteAndDetectsAgain) {
  // Laid out as the writer does it, or the bytes could not match: LYR closes its last line with CR
  // LF, IMG only separates its lines.
  const QByteArray tag = wrapTag("IND0000211" + field("LYR", "Line1\r\nLine2\r\n") +
                                   field("IMG", "a.jpg||Cover||00:00\r\nb.jpg||Back||00:09"));
  TLyrics3Object l3;
  ASSERT_TRUE(detectAndRead(l3, kAudioBytes + tag).read);
  const QByteArray again = writtenLyrics3(l3);
  EXPECT_EQ(again, tag);

  TLyrics3Object reread;
  ASSERT_TRUE(detectAndRead(reread, kAudioBytes + again + kId3v1, 128).detected);
  EXPECT_EQ(reread.TagSize, tag.size());
}

TEST(Lyrics3Write, RefusesFieldsTheSizeDigitsCannotHold) {
  ScriptedDialogs dialogs;
  TLyrics3Object l3;
  l3.Author = "A";
  l3.LyricsLines = {QString(99998, 'x')};  // 99,998 + CR LF = 100,000 bytes
  // Starts as true so that the false below can only come from the write.
  bool ok = true;
  // Nothing at all may reach the stream, not even the author, which would fit.
  EXPECT_TRUE(writtenLyrics3(l3, &ok).isEmpty());
  EXPECT_FALSE(ok);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().contains("LYR"));

  l3.LyricsLines = {QString(99997, 'x')};  // exactly 99,999 bytes
  const QByteArray fits = writtenLyrics3(l3, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fits.contains("LYR99999"));
  // Still the one message from the refused write; the one that fits adds none.
  EXPECT_EQ(dialogs.shown.size(), 1);
}

// The width is a minimum: seven digits stay seven, since cutting one would silently store a
// different size.
TEST(Lyrics3Write, ZeroPadKeepsLongNumbersWhole) {
  EXPECT_EQ(TLyrics3Object::ZeroPad(30, 6), "000030");
  EXPECT_EQ(TLyrics3Object::ZeroPad(1234567, 6), "1234567");
}

}  // namespace
