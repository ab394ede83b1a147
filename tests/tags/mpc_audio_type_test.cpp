#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>

#include "stream_peer.h"
#include "support/musepack_peer.h"
#include "tags/MPCAudioTypeUnit.h"

namespace {

TMPCAudioType readMusepack(QByteArray bytes, qint64 id3v2Size = 0, bool hasID3v1 = false) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TMPCAudioType reader;
  EXPECT_EQ(reader.ReadFromStream(buffer, id3v2Size, hasID3v1, QString()), -1);
  return reader;
}

// The hand-built SV7 fixtures: 38 frames, profile byte 160, joint stereo, 5028 bytes of stream.
TEST(MPCAudioType, StreamVersion7Fixtures) {
  const struct {
    const char* file;
    qint64 id3v2Size;
    bool hasID3v1;
  } cases[] = {
      {"musepack_sv7.mpc", 0, false},
      {"musepack_sv7_id3v1.mpc", 0, true},   // the last 128 bytes do not count
      {"musepack_sv7_id3v2.mpc", 20, false},  // read at the tag's size field + 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TMPCAudioType r = readMusepack(streamFixtureBytes(c.file), c.id3v2Size, c.hasID3v1);
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.GetStreamVersion(), 7);
    EXPECT_EQ(r.GetSampleRate(), 44100);
    EXPECT_EQ(r.GetEncoder(), QLatin1String("MPC/MusePack SV7"));
    EXPECT_EQ(r.GetFormatText(), QLatin1String("SV7 Standard"));
    EXPECT_EQ(r.GetChannelModeText(), QLatin1String("Joint Stereo"));
    EXPECT_EQ(r.GetFrameCount(), 38u);
    EXPECT_DOUBLE_EQ(r.GetDuration(), 38 * 1152 / 44100.0);
    EXPECT_EQ(r.GetBitRate(), qRound(352.8 * 5028 / 38 / 1152));
    EXPECT_TRUE(r.IsVBR());
    EXPECT_EQ(r.GetFirstFramePosition(), -1);
  }
}

// A 12-byte old-style header: version code in byte 1, mode in byte 2, bit rate in the top
// nine bits of the first integer, frame count in the second.
QByteArray oldHeader(int versionCode, int bitRate, quint32 frames, bool joint) {
  const quint32 i1 = quint32(bitRate) << 23 | quint32(versionCode) << 9 | (joint ? 0x10000u : 0u);
  QByteArray bytes(64, '\0');
  qToLittleEndian(i1, reinterpret_cast<uchar*>(bytes.data()));
  qToLittleEndian(frames, reinterpret_cast<uchar*>(bytes.data()) + 4);
  return bytes;
}

TEST(MPCAudioType, HeaderVariants) {
  QByteArray sv7 = streamFixtureBytes("musepack_sv7.mpc");
  QByteArray sv7Stereo = sv7;
  sv7Stereo[11] = 0;
  QByteArray sv7Braindead = sv7;
  sv7Braindead[10] = char(208);
  QByteArray sv7OddProfile = sv7;
  sv7OddProfile[10] = char(161);
  const struct {
    const char* name;
    QByteArray bytes;
    int version, bitRate, mode;
    double duration;
    const char* format;
  } cases[] = {
      {"SV4", oldHeader(3, 128, 500u << 16, false), 4, 128, 1, 500 * 1152 / 44100.0, "SV4 Unknown"},
      {"SV5", oldHeader(7, 160, 1000, true), 5, 160, 2, 1000 * 1152 / 44100.0, "SV5 Unknown"},
      {"SV6", oldHeader(11, 0, 0, false), 6, 0, 1, 0, "SV6 Unknown"},
      {"SV7 stereo", sv7Stereo, 7, qRound(352.8 * 5028 / 38 / 1152), 1, 38 * 1152 / 44100.0, "SV7 Standard"},
      {"SV7 braindead", sv7Braindead, 7, qRound(352.8 * 5028 / 38 / 1152), 2, 38 * 1152 / 44100.0, "SV7 Braindead"},
      {"SV7 unknown profile", sv7OddProfile, 7, qRound(352.8 * 5028 / 38 / 1152), 2, 38 * 1152 / 44100.0, "SV7 Unknown"},
      {"not Musepack", QByteArray("RIFF....WAVEfmt ", 16), 0, 0, 0, 0, "SV0 Unknown"},
      {"empty", QByteArray(), 0, 0, 0, 0, "SV0 Unknown"},
      {"eleven bytes", sv7.left(11), 0, 0, 0, 0, "SV0 Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMPCAudioType r = readMusepack(c.bytes);
    EXPECT_EQ(r.GetStreamVersion(), c.version);
    EXPECT_EQ(r.GetBitRate(), c.bitRate);
    EXPECT_EQ(r.GetChannelMode(), c.mode);
    EXPECT_DOUBLE_EQ(r.GetDuration(), c.duration);
    EXPECT_EQ(r.GetFormatText(), QLatin1String(c.format));
  }
}

TEST(MPCAudioType, SizesNeverGoNegative) {
  // A header whose claimed ID3v1 tag is bigger than the stream behind the header.
  const QByteArray tiny = streamFixtureBytes("musepack_sv7.mpc").left(28);
  const TMPCAudioType r = readMusepack(tiny, 0, true);
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.GetBitRate(), 0);
  // A tag size that points past the end of the file reads nothing.
  EXPECT_FALSE(readMusepack(tiny, 1000).IsValid());
  // A negative tag size counts as no tag.
  EXPECT_TRUE(readMusepack(tiny, -20).IsValid());
  // Frame counts near the top of the range keep a correct duration.
  QByteArray many = streamFixtureBytes("musepack_sv7.mpc");
  qToLittleEndian<quint32>(0xFFFFFFFFu, reinterpret_cast<uchar*>(many.data()) + 4);
  EXPECT_DOUBLE_EQ(readMusepack(many).GetDuration(), 4294967295.0 * 1152 / 44100);
}

// Stream version 8 files as mpcenc writes them, at the rates and channel counts it takes:
// known by their mark, with the stream header's rate, samples and channels, read as mutagen
// reads them, and the profile of the encoder's packet.
TEST(MPCAudioType, StreamVersion8AsMpcencWritesIt) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    int rate, channels;
    double seconds;
    const char* preset;
    const char* format;
    const char* mode;
  } cases[] = {
      {"fixture", 44100, 2, 0.5, nullptr, "SV8 Radio", "Joint Stereo"},
      {"mono.mpc", 48000, 1, 1.2, "--thumb", "SV8 Thumb", "Mono"},
      {"low_rate.mpc", 32000, 2, 0.7, "--standard", "SV8 Standard", "Joint Stereo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = streamFixture(QStringLiteral("musepack_sv8.mpc"));
    if (c.preset) {
      path = dir.filePath(QString::fromLatin1(c.name));
      ASSERT_TRUE(peer::encodeToneWithMpcenc(path, QString::fromLatin1(c.preset), c.rate, c.channels, c.seconds));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TMPCAudioType r = readMusepack(file.readAll());
    const auto peer = probeWithMutagen(path);
    ASSERT_TRUE(peer) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.GetStreamVersion(), 8);
    EXPECT_EQ(r.GetSampleRate(), peer->sampleRate);
    EXPECT_EQ(peer->sampleRate, c.rate);
    EXPECT_NEAR(r.GetDuration(), peer->duration, 1e-9);
    EXPECT_EQ(r.GetBitRate(), qRound(peer->bitRate / 1000.0)) << "the whole stream over its length";
    EXPECT_EQ(r.GetChannelModeText(), QLatin1String(c.mode));
    EXPECT_EQ(r.GetFormatText(), QLatin1String(c.format));
    EXPECT_EQ(r.GetEncoder(), QLatin1String("MPC/MusePack SV8"));
    EXPECT_EQ(r.GetFileSize(), file.size());
    EXPECT_EQ(r.GetFirstFramePosition(), -1);
  }
}

// Damaged packets of a stream version 8 file: the file stays known by its mark, and what
// cannot be read is left unknown, never read past the bytes there are.
TEST(MPCAudioType, StreamVersion8WithDamagedPackets) {
  const QByteArray sv8 = streamFixtureBytes("musepack_sv8.mpc");
  ASSERT_TRUE(sv8.startsWith("MPCKSH"));
  QByteArray oddRate = sv8;
  oddRate[16] = char(0xF5);  // rate code 7
  QByteArray oddVersion = sv8;
  oddVersion[11] = 7;  // after the key, the size and the check sum
  QByteArray endlessSize = sv8;
  endlessSize.replace(6, 1, QByteArray(10, char(0xFF)));
  QByteArray hugeSize = sv8;
  hugeSize.replace(6, 1, QByteArray("\xFF\x7F", 2));  // 16383 bytes
  QByteArray lowerCaseKey = sv8;
  lowerCaseKey[4] = 's';
  const struct {
    const char* name;
    QByteArray bytes;
    int rate;
  } cases[] = {
      {"the mark alone", "MPCK", 0},
      {"a stream header cut short", sv8.left(14), 0},
      {"a rate code of no rate", oddRate, 0},
      {"another stream version", oddVersion, 0},
      {"a size without an end", endlessSize, 0},
      {"a size past the bytes", hugeSize, 0},
      {"a key that is no key", lowerCaseKey, 0},
      {"the header alone", sv8.left(0x2E), 44100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMPCAudioType r = readMusepack(c.bytes);
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.GetStreamVersion(), 8);
    EXPECT_EQ(r.GetSampleRate(), c.rate);
    EXPECT_GE(r.GetDuration(), 0);
    EXPECT_GE(r.GetBitRate(), 0);
    EXPECT_EQ(r.GetFileSize(), c.bytes.size());
  }
}

// The profile of a stream version 8 file's encoder packet, in eighths on the scale of stream
// version 7's code: each whole step named as mpcenc names the quality it writes it for.
TEST(MPCAudioType, StreamVersion8ProfilesAreNamed) {
  const QByteArray sv8 = streamFixtureBytes("musepack_sv8.mpc");
  const qsizetype packet = sv8.indexOf("EI");
  ASSERT_GT(packet, 0);
  const qsizetype profileAt = packet + 3;  // after the key and a one-byte size
  const char* const names[16] = {"Unknown",   "Unknown",     "Unknown",     "Unknown",
                                 "Unknown",   "below Telephone", "below Telephone", "Telephone",
                                 "Thumb",     "Radio",       "Standard",    "Xtreme",
                                 "Insane",    "Braindead",   "above Braindead", "above Braindead"};
  for (int code = 0; code < 16; ++code) {
    for (const int eighths : {0, 7}) {
      SCOPED_TRACE(testing::Message() << code << " and " << eighths << "/8");
      QByteArray bytes = sv8;
      bytes[profileAt] = char(((code * 8 + eighths) << 1) | (quint8(sv8[profileAt]) & 1));
      EXPECT_EQ(readMusepack(bytes).GetFormatText(), QStringLiteral("SV8 ") + QLatin1String(names[code]));
    }
  }
}

TEST(MPCAudioType, AssignToCopiesEverything) {
  const TMPCAudioType source = readMusepack(streamFixtureBytes("musepack_sv7_id3v1.mpc"), 0, true);
  TMPCAudioType copy;
  source.AssignTo(copy);
  EXPECT_EQ(copy.GetBitRate(), source.GetBitRate());
  EXPECT_EQ(copy.GetFormatText(), source.GetFormatText());
  EXPECT_EQ(copy.GetFileSize(), source.GetFileSize());
}

}  // namespace
