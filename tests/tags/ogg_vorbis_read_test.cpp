/*
 * Checks the Ogg Vorbis reader against mutagen's answers, comment lists with known results, edited
 * fixtures and damaged bytes. Apart from the direct calls of FieldsFromComments, the tests hand a
 * whole file's bytes to readOggVorbis, which runs a new reader over them in memory, and then look
 * at what the reader kept. The edited inputs are all derived from vorbis_q0.ogg, whose 22050
 * samples last 0.5 s. An edit inside a page must also renew that page's checksum, or the reader
 * refuses the page.
 */
#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/ogg_page_reader.h"

namespace {

// The bytes are taken by value because the buffer works on them in place, so each caller's array
// stays as it was. The buffer is gone when the reader is returned: the getters can only answer
// from what ReadFromStream stored. With id3v2Size 0 the stream is expected at byte 0.
TOggVorbisAudioType readOggVorbis(QByteArray bytes, qint64 id3v2Size = 0) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TOggVorbisAudioType reader;
  reader.ReadFromStream(buffer, id3v2Size, false, QStringLiteral("song.ogg"));
  return reader;
}

TEST(OggVorbisAudioType, FixturesAgreeWithMutagen) {
  for (const char* file : {"vorbis_q0.ogg", "vorbis_mono22.ogg"}) {
    SCOPED_TRACE(file);
    const TOggVorbisAudioType r = readOggVorbis(streamFixtureBytes(file));
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.GetFormatText(), QLatin1String("Ogg Vorbis"));
    EXPECT_EQ(r.GetEncoder(), QLatin1String("Xiph.Org libVorbis I 20200704 (Reducing Environment)"));
    EXPECT_TRUE(r.IsVBR());
    // An Ogg file has no MPEG frame to point to, and -1 says so, since 0 would be a real position.
    EXPECT_EQ(r.GetFirstFramePosition(), -1);
    const auto peer = probeWithMutagen(streamFixture(QString::fromLatin1(file)));
    // FAIL leaves the test here, so the lines below may use peer without another check.
    if (!peer) FAIL() << "mutagen not available" << " (scripts/setup.sh installs it)";
    EXPECT_EQ(r.GetSampleRate(), peer->sampleRate);
    EXPECT_EQ(r.GetChannelMode(), peer->channels);
    EXPECT_EQ(r.GetChannelModeText(), QString::number(peer->channels));
    // mutagen gives bits per second and the reader kilobits. The integer division drops any
    // remainder, so 64000 becomes 64.
    EXPECT_EQ(r.GetBitRate(), peer->bitRate / 1000);
    EXPECT_NEAR(r.GetDuration(), peer->duration, 1e-9);
  }
}

TEST(OggVorbisAudioType, ReadsTheElevenFields) {
  const TOggVorbisAudioType r = readOggVorbis(streamFixtureBytes("vorbis_q0.ogg"));
  EXPECT_TRUE(r.GetHasComments());
  EXPECT_EQ(r.Fields.Title, QLatin1String("Sine Song"));  // stored as "title"
  EXPECT_EQ(r.Fields.Artist, QLatin1String("Tester"));
  EXPECT_EQ(r.Fields.Album, QLatin1String("Fixtures"));
  EXPECT_EQ(r.Fields.TrackNumber, 7);
  EXPECT_EQ(r.Fields.Date, QLatin1String("2024"));
  EXPECT_EQ(r.Fields.Genre, QLatin1String("Test"));
  EXPECT_EQ(r.Fields.Comment, QString::fromUtf8("ünïcode ✓"));
  // A name the file does not hold leaves its field empty. The second fixture has no comments at
  // all, which GetHasComments must tell apart from a file with some.
  EXPECT_TRUE(r.Fields.Version.isEmpty());
  EXPECT_FALSE(readOggVorbis(streamFixtureBytes("vorbis_mono22.ogg")).GetHasComments());
}

// Each case changes a default set of fields as its comments should, then the whole sets are
// compared, so a field filled by mistake fails as surely as one missed. Track and total are judged
// separately: "3/300" keeps track 3 and drops only the total, while "/12" and "x/12" have no valid
// track and give no total either. A total of its own needs no track.
TEST(OggVorbisAudioType, FieldsFromComments) {
  using Set = void (*)(TOggVorbisFields&);
  // For comments that must be ignored: the expected fields stay at their defaults. Set is a plain
  // function pointer, so the lambdas in the table cannot capture anything.
  const Set none = [](TOggVorbisFields&) {};
  const struct {
    const char* name;
    QList<QByteArray> comments;
    Set expect;
  } cases[] = {
      {"lower-case name", {"title=a"}, [](TOggVorbisFields& f) { f.Title = "a"; }},
      {"first one shown", {"ARTIST=a", "Artist=b"}, [](TOggVorbisFields& f) { f.Artist = "a"; }},
      {"track as number", {"TRACKNUMBER=12"}, [](TOggVorbisFields& f) { f.TrackNumber = 12; }},
      // A track of a disc, as other taggers store it: the number and the total.
      {"track of a total", {"TRACKNUMBER=7/12"}, [](TOggVorbisFields& f) { f.TrackNumber = 7, f.TrackTotal = 12; }},
      {"padded, with blanks", {"TRACKNUMBER= 07 / 12 "}, [](TOggVorbisFields& f) { f.TrackNumber = 7, f.TrackTotal = 12; }},
      {"no total after the slash", {"TRACKNUMBER=7/"}, [](TOggVorbisFields& f) { f.TrackNumber = 7; }},
      {"total not a number", {"TRACKNUMBER=7/x"}, [](TOggVorbisFields& f) { f.TrackNumber = 7; }},
      {"no track before the slash", {"TRACKNUMBER=/12"}, none},
      {"track not a number", {"TRACKNUMBER=x/12"}, none},
      {"track too big", {"TRACKNUMBER=300"}, none},
      {"total too big", {"TRACKNUMBER=3/300"}, [](TOggVorbisFields& f) { f.TrackNumber = 3; }},
      // Other taggers keep the total in a comment of its own.
      {"total of its own", {"TRACKNUMBER=3", "TRACKTOTAL=12"}, [](TOggVorbisFields& f) { f.TrackNumber = 3, f.TrackTotal = 12; }},
      {"total under the other name", {"totaltracks=12", "TRACKNUMBER=3"},
       [](TOggVorbisFields& f) { f.TrackNumber = 3, f.TrackTotal = 12; }},
      {"the first total of its own", {"TOTALTRACKS=11", "TRACKTOTAL=12", "TRACKNUMBER=3"},
       [](TOggVorbisFields& f) { f.TrackNumber = 3, f.TrackTotal = 11; }},
      {"the slash's total first", {"TRACKNUMBER=3/12", "TRACKTOTAL=13"},
       [](TOggVorbisFields& f) { f.TrackNumber = 3, f.TrackTotal = 12; }},
      {"a total without a track", {"TRACKTOTAL=12"}, [](TOggVorbisFields& f) { f.TrackTotal = 12; }},
      {"a total of its own too big", {"TRACKNUMBER=3", "TRACKTOTAL=300"}, [](TOggVorbisFields& f) { f.TrackNumber = 3; }},
      {"no equals sign", {"TITLE"}, none},
      {"name with a tilde", {"TI~TLE=x"}, none},
      {"empty name", {"=x"}, none},
      {"other names", {"REPLAYGAIN_TRACK_GAIN=1 dB", "METADATA_BLOCK_PICTURE=AAAA"}, none},
      {"UTF-8 value", {"ALBUM=\xC3\xA9t\xC3\xA9"}, [](TOggVorbisFields& f) { f.Album = QString::fromUtf8("été"); }},
      {"all of them",
       {"VERSION=v", "ORGANIZATION=o", "LOCATION=l", "COPYRIGHT=c", "DATE=d", "GENRE=g", "COMMENT=m"},
       [](TOggVorbisFields& f) {
         f.Version = "v", f.Organization = "o", f.Location = "l", f.Copyright = "c";
         f.Date = "d", f.Genre = "g", f.Comment = "m";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOggVorbisFields expected;
    c.expect(expected);
    EXPECT_TRUE(TOggVorbisAudioType::FieldsFromComments(c.comments) == expected);
  }
}

// Rewrites the sample rate in the identification header and fixes the page's checksum.
QByteArray withSampleRate(QByteArray bytes, quint32 rate) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  OggPage page;
  // An unreadable first page gives empty bytes, which the reader finds invalid, so the test using
  // them fails instead of passing on an unedited stream.
  if (!OggPageReader::readPageAt(buffer, 0, page)) return {};
  // In the page body the rate follows the packet type (1 byte), "vorbis" (6), the version (4) and
  // the channel count (1), hence offset 12.
  qToLittleEndian(rate, reinterpret_cast<uchar*>(page.body.data()) + 12);
  // The page gets the number it already has; the call is made for the checksum, which no longer
  // fits the edited body.
  page.renumber(page.pageNo());
  // The edit keeps the page's length, so the rest of the file follows from the same offset.
  return page.header + page.body + bytes.mid(page.size());
}

TEST(OggVorbisAudioType, DurationSources) {
  const QByteArray ogg = streamFixtureBytes("vorbis_q0.ogg");
  // A 96 kHz stream keeps its rate, and its duration follows from it.
  const TOggVorbisAudioType fast = readOggVorbis(withSampleRate(ogg, 96000));
  EXPECT_EQ(fast.GetSampleRate(), 96000);
  // The sample count is unchanged, only the divisor differs: 22050 / 96000 is about 0.23 s,
  // against 0.5 s at the fixture's own rate.
  EXPECT_NEAR(fast.GetDuration(), 22050.0 / 96000, 1e-9);

  // Without a page in the last 12 kB the nominal bit rate gives the duration.
  const QByteArray padded = ogg + QByteArray(13000, 'x');
  const TOggVorbisAudioType noTail = readOggVorbis(padded);
  // The sample count comes from a page near the end of the file. The 13000 bytes of 'x' fill the
  // whole stretch searched, so none is found and the count stays 0.
  EXPECT_EQ(noTail.GetSamples(), 0);
  // The / 2 and * 2 cancel, leaving size / 8000: 64 kbit/s is 8000 bytes a second. The size is
  // that of the whole file, padding included.
  EXPECT_NEAR(noTail.GetDuration(), padded.size() / 64.0 / 2 / 125 * 2, 1e-9);

  // Behind an ID3v2 tag the stream starts at the tag's size field + 10.
  const TOggVorbisAudioType tagged = readOggVorbis(QByteArray(30, 'I') + ogg, 20);
  // The size passed is 20, and the tag's own 10-byte header is not part of it, so the stream is
  // looked for at byte 30, just behind the 'I' bytes.
  EXPECT_TRUE(tagged.IsValid());
  EXPECT_NEAR(tagged.GetDuration(), 0.5, 1e-9);
}

TEST(OggVorbisAudioType, MalformedInputsEndCleanly) {
  const QByteArray ogg = streamFixtureBytes("vorbis_q0.ogg");
  QByteArray badFirstChecksum = ogg;
  // Bytes 22 to 25 of a page header hold its checksum, so the page's content stays intact and only
  // the check fails.
  badFirstChecksum[22] = char(badFirstChecksum[22] ^ 0x55);
  QByteArray badSecondPage = ogg;
  // Searching from 4 passes over the "OggS" at the start of the file and finds the second page.
  // One flipped bit there is enough to break that page's checksum.
  badSecondPage[ogg.indexOf("OggS", 4) + 40] ^= 0x01;
  // The 27 bytes kept are the fixed part of the page header, ending in the segment count. Each
  // segment length after it now reads 255, so the body runs past the data: with one segment the
  // page needs 27 + 1 + 255 = 283 bytes and only 282 are there.
  QByteArray hugeSegmentCount = ogg.left(27) + QByteArray(255, '\xFF');
  const QByteArray mp3 = []() {
    QFile f(streamFixture(QStringLiteral("cbr_mpeg1_l3.mp3")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // Validity hangs on the first page alone. It takes 58 bytes (27 of fixed header, 1 segment
  // length, 30 of identification packet), so a cut at 57 is invalid, while a cut at 100 or damage
  // to the second page still leaves a valid stream.
  const struct {
    const char* name;
    QByteArray bytes;
    bool valid;  // the identification header is still found
  } cases[] = {
      {"empty", QByteArray(), false},
      {"capture pattern only", QByteArray("OggS"), false},
      {"first page header cut", ogg.left(40), false},
      {"identification cut", ogg.left(57), false},
      {"comment page cut", ogg.left(100), true},
      {"setup header cut", ogg.left(3000), true},
      {"audio cut", ogg.left(ogg.size() - 100), true},
      {"first page checksum wrong", badFirstChecksum, false},
      {"comment page damaged", badSecondPage, true},
      {"segment table past the end", hugeSegmentCount, false},
      {"an MP3 file", mp3, false},
      {"zeros", QByteArray(70000, '\0'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TOggVorbisAudioType r = readOggVorbis(c.bytes);
    EXPECT_EQ(r.IsValid(), c.valid);
    // Holds for valid streams too: one cut before its last page must not end up with a negative
    // duration.
    EXPECT_GE(r.GetDuration(), 0);
    // A refused file must not show half-read values. The channel text is the channel count as a
    // number, so it reads "0" here.
    if (!r.IsValid()) {
      EXPECT_EQ(r.GetBitRate(), 0);
      EXPECT_EQ(r.GetSampleRate(), 0);
      EXPECT_EQ(r.GetChannelModeText(), QLatin1String("0"));
    }
  }
}

}  // namespace
