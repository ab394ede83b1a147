#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "tags/MPEGAudioTypeUnit.h"
#include "tags/mpeg_info_class.h"

namespace {

TMPEGAudioType readMpegAudio(QByteArray bytes, qint64 id3v2Size = 0, bool hasID3v1 = false) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TMPEGAudioType reader;
  reader.ReadFromStream(buffer, id3v2Size, hasID3v1, QString());
  return reader;
}

TMPEGAudioType readFixture(const QString& name) { return readMpegAudio(streamFixtureBytes(name)); }

struct Expected {
  const char* file;
  const char* format;
  const char* encoder;
  bool vbr;
  int mode;
};

const Expected kFixtures[] = {
    {"cbr_mpeg1_l3.mp3", "MPEG 1 (Layer III)", "LAME 3.100", false, 1},
    {"vbr_mpeg1_l3_xing.mp3", "MPEG 1 (Layer III)", "LAME 3.100", true, 1},
    {"cbr_mpeg2_l3.mp3", "MPEG 2 (Layer III)", "LAME 3.100", false, 1},
    {"vbr_mpeg2_l3_mono_xing.mp3", "MPEG 2 (Layer III)", "LAME 3.100", true, 3},
    {"cbr_mpeg25_l3_mono.mp3", "MPEG 2.5 (Layer III)", "LAME 3.100", false, 3},
    // Without a VBR header or signature the encoder is guessed from the header's habits.
    {"mpeg1_l2.mp2", "MPEG 1 (Layer II)", "FhG", false, 0},
    {"mpeg2_l2.mp2", "MPEG 2 (Layer II)", "Blade", false, 0},
    {"vbri_mpeg1_l3.mp3", "MPEG 1 (Layer III)", "FhG", true, 0},
};

TEST(MPEGAudioType, FixturesAgreeWithIndependentReaders) {
  for (const Expected& e : kFixtures) {
    SCOPED_TRACE(e.file);
    const QString path = streamFixture(QString::fromLatin1(e.file));
    const TMPEGAudioType r = readFixture(QString::fromLatin1(e.file));
    EXPECT_EQ(r.GetFormatText(), QLatin1String(e.format));
    EXPECT_EQ(r.GetEncoder(), QLatin1String(e.encoder));
    EXPECT_EQ(r.IsVBR(), e.vbr);
    EXPECT_EQ(r.GetChannelMode(), e.mode);
    EXPECT_EQ(r.GetFirstFramePosition(), 0);

    // ffprobe knows Xing and VBRI frame counts and counts whole frames, as we do.
    const auto ff = probeWithFfprobe(path);
    if (!ff) {
      FAIL() << "ffprobe not available" << " (scripts/setup.sh installs it)";
    }
    EXPECT_EQ(r.GetSampleRate(), ff->sampleRate);
    EXPECT_EQ(r.GetChannelMode() == 3 ? 1 : 2, ff->channels);
    EXPECT_NEAR(r.GetDuration(), ff->duration, 0.001);
    // ffprobe's overall rate is bytes over time: the same as ours to within a kbit/s for
    // constant rates; for variable ones ours is the header's average frame size.
    EXPECT_NEAR(r.GetBitRate(), ff->bitRate / 1000.0, e.vbr ? ff->bitRate / 1000.0 * 0.05 : 1.0);

    const auto mu = probeWithMutagen(path);
    if (!mu) continue;
    EXPECT_EQ(r.GetSampleRate(), mu->sampleRate);
    EXPECT_EQ(r.GetChannelMode() == 3 ? 1 : 2, mu->channels);
    if (!e.vbr) {
      EXPECT_EQ(r.GetBitRate() * 1000, mu->bitRate);
    }
  }
}

TEST(MPEGAudioType, FrameDetailsOfFixtures) {
  // MPEG-2 Layer II frames are 144 x bit rate / sample rate bytes, like MPEG-1 Layer II.
  const TMPEGAudioType layer2 = readFixture(QStringLiteral("mpeg2_l2.mp2"));
  EXPECT_EQ(layer2.StreamData().Frame.Size, 144 * 96000 / 24000 + (layer2.StreamData().Frame.PaddingBit ? 1 : 0));

  // Mono MPEG-2 Layer III carries its Xing header 13 bytes into the frame.
  const TMPEGAudioType mono = readFixture(QStringLiteral("vbr_mpeg2_l3_mono_xing.mp3"));
  ASSERT_TRUE(mono.StreamData().VBR.Found);
  EXPECT_EQ(mono.StreamData().VBR.ID, QLatin1String("Xing"));
  EXPECT_EQ(streamFixtureBytes(QStringLiteral("vbr_mpeg2_l3_mono_xing.mp3")).mid(13, 4), "Xing");

  const TMPEGAudioType vbri = readFixture(QStringLiteral("vbri_mpeg1_l3.mp3"));
  EXPECT_EQ(vbri.StreamData().VBR.ID, QLatin1String("VBRI"));
  EXPECT_EQ(vbri.StreamData().VBR.Scale, 75);
  EXPECT_EQ(vbri.StreamData().VBR.Frames, 22u);
}

// The Xing header of the LAME fixture with its nine-character vendor text replaced.
QByteArray withXingVendor(QByteArray vendor) {
  QByteArray bytes = streamFixtureBytes(QStringLiteral("vbr_mpeg1_l3_xing.mp3"));
  const qsizetype lame = bytes.indexOf("LAME");
  vendor = vendor.leftJustified(9, '\0', true);
  if (lame >= 0) bytes.replace(lame, vendor.size(), vendor);
  return bytes;
}

TEST(MPEGAudioType, EncoderFromXingVendor) {
  const struct {
    QByteArray vendor;
    const char* encoder;
  } cases[] = {
      {"LAME3.96r", "LAME 3.96"},
      {"LAME3.100", "LAME 3.100"},
      {"LAME3.90", "LAME 3.90"},
      {"LAMEx.yz", "LAME"},
      {"MPGE1.00", "GoGo"},
      {"GOGO2.00", "GoGo"},
      {"ABCD1234", "Xing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor.constData());
    EXPECT_EQ(readMpegAudio(withXingVendor(c.vendor)).GetEncoder(), QLatin1String(c.encoder));
  }
}

TEST(MPEGAudioType, VBRFieldsFollowTheirFlags) {
  // A Xing header that carries the frame count only: the bytes come from the stream.
  QByteArray bytes = streamFixtureBytes(QStringLiteral("vbr_mpeg1_l3_xing.mp3"));
  const qsizetype xing = bytes.indexOf("Xing");
  ASSERT_GT(xing, 0);
  const quint32 frames = quint32(uchar(bytes[xing + 8])) << 24 | quint32(uchar(bytes[xing + 9])) << 16 |
                         quint32(uchar(bytes[xing + 10])) << 8 | uchar(bytes[xing + 11]);
  bytes[xing + 7] = 0x01;
  const TMPEGAudioType r = readMpegAudio(bytes);
  EXPECT_EQ(r.StreamData().VBR.Frames, frames);
  EXPECT_EQ(r.StreamData().VBR.Bytes, 0u);
  EXPECT_GT(r.GetBitRate(), 0);
  EXPECT_NEAR(r.GetDuration(), frames * 1152.0 / 44100, 1e-9);
}

TEST(MPEGAudioType, FramePositionIsAbsolute) {
  const QByteArray cbr = streamFixtureBytes(QStringLiteral("cbr_mpeg1_l3.mp3"));
  // Behind a 300-byte tag and a run of zero bytes.
  const QByteArray tagged = QByteArray(300, 'T') + QByteArray(70000, '\0') + cbr;
  const TMPEGAudioType behindTag = readMpegAudio(tagged, 300);
  EXPECT_EQ(behindTag.GetFirstFramePosition(), 70300);
  EXPECT_NEAR(behindTag.GetDuration(), cbr.size() * 8.0 / 128000, 1e-9);

  // Junk filling the whole first window: the search goes on and finds the first frame.
  const QByteArray junk(TMPEGStreamData::kWindowSize, 'U');
  const TMPEGAudioType behindJunk = readMpegAudio(junk + cbr);
  EXPECT_EQ(behindJunk.GetFirstFramePosition(), junk.size());
  EXPECT_EQ(behindJunk.GetBitRate(), 128);

  // Junk longer than the search goes: the frame is found half-way through the file.
  const QByteArray garbage(TMPEGStreamData::kSearchSpan + TMPEGStreamData::kJunkSpan + 1000, 'U');
  const QByteArray longAudio = cbr.repeated(8);
  const TMPEGAudioType middle = readMpegAudio(garbage + longAudio);
  ASSERT_TRUE(middle.StreamData().Frame.Found);
  const qint64 position = middle.GetFirstFramePosition();
  EXPECT_GT(position, garbage.size());
  EXPECT_EQ(uchar((garbage + longAudio)[position]), 0xFF);
  EXPECT_EQ(middle.GetBitRate(), 128);
}

TEST(MPEGAudioType, MalformedInputsEndCleanly) {
  const QByteArray cbr = streamFixtureBytes(QStringLiteral("cbr_mpeg1_l3.mp3"));
  QByteArray noise(20000, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  const QByteArray lonelyHeader = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(5000, '\x11');
  const struct {
    const char* name;
    QByteArray bytes;
    qint64 id3v2Size;
  } cases[] = {
      {"empty", QByteArray(), 0},
      {"one byte", QByteArray(1, '\xFF'), 0},
      {"header only", cbr.left(4), 0},
      {"all zeros", QByteArray(200000, '\0'), 0},
      {"zeros after tag", QByteArray(10, 'I') + QByteArray(100, '\0'), 10},
      {"noise", noise, 0},
      {"header not confirmed", lonelyHeader, 0},
      {"tag size past the end", cbr, cbr.size() + 1000},
      {"negative tag size", cbr.left(100), -50},
      {"frame cut short", cbr.left(500), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMPEGAudioType r = readMpegAudio(c.bytes, c.id3v2Size, true);
    if (!r.StreamData().Frame.Found) {
      EXPECT_EQ(r.GetBitRate(), 0);
      EXPECT_EQ(r.GetSampleRate(), 0);
      EXPECT_EQ(r.GetDuration(), 0);
      EXPECT_EQ(r.GetFormatText(), QLatin1String("MPEG ? (Layer ?)"));
      EXPECT_EQ(r.GetChannelModeText(), QLatin1String("Unknown"));
      EXPECT_EQ(r.GetEncoder(), QLatin1String("Unknown"));
    } else {
      EXPECT_GE(r.GetDuration(), 0);
    }
  }
  // A first frame followed by six zero bytes is accepted without a second header.
  const QByteArray xingAlone = streamFixtureBytes(QStringLiteral("vbr_mpeg1_l3_xing.mp3")).left(400);
  EXPECT_TRUE(readMpegAudio(xingAlone).StreamData().Frame.EmptySideInfo);
  EXPECT_TRUE(readMpegAudio(xingAlone).IsVBR());
}

TEST(MPEGAudioType, AssignToCopiesStreamInformation) {
  const TMPEGAudioType source = readFixture(QStringLiteral("vbr_mpeg1_l3_xing.mp3"));
  std::unique_ptr<TAbstractAudioType> copy = source.Create();
  source.AssignTo(*copy);
  EXPECT_EQ(copy->GetBitRate(), source.GetBitRate());
  EXPECT_EQ(copy->GetDuration(), source.GetDuration());
  EXPECT_EQ(copy->GetEncoder(), source.GetEncoder());
  EXPECT_TRUE(copy->IsVBR());
}

TEST(MPEGInfoClass, CheckerViewOfFixtures) {
  const struct {
    const char* file;
    qint64 frames;
    int frameLength;
  } cases[] = {
      {"vbr_mpeg1_l3_xing.mp3", 21, 144 * 128000 / 44100},  // the Xing count; a 128 kbit/s Xing frame
      {"mpeg2_l2.mp2", 6336 / 576, 576},   // bytes over the first frame's length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QFile f(streamFixture(QString::fromLatin1(c.file)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TMPEGInfoClass info;
    ASSERT_TRUE(info.ReadFromStream(f, 0, false));
    EXPECT_EQ(info.GetFrameCount(), c.frames);
    EXPECT_EQ(info.GetFrameLength(), c.frameLength);
    EXPECT_EQ(info.GetEmphasisText(), QLatin1String("None"));
  }
}

}  // namespace

namespace {

// A LAME "Info" header (the Xing header of a constant-bit-rate stream) names the encoder,
// also when the end of the file carries no signature, and does not make the stream VBR.
TEST(MPEGAudioType, InfoHeaderNamesTheEncoderWithoutMakingTheStreamVBR) {
  QFile f(QStringLiteral(VANTOR_TEST_DATA "/tagged/lame_info_lyrics3.mp3"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  const qsizetype info = bytes.indexOf("Info");
  ASSERT_GT(info, 0);
  // Only the audio: the ID3v1 and Lyrics3 tags at the end go.
  bytes.truncate(bytes.lastIndexOf("LYRICSBEGIN"));
  const struct {
    const char* what;
    QByteArray vendor;  // put into the Info header; empty keeps it
    bool tailSignature;
    const char* encoder;
  } cases[] = {
      {"both", "", true, "LAME 3.100"},
      {"Info header only", "", false, "LAME 3.100"},
      {"Info header of another version", "LAME3.99r", false, "LAME 3.99"},
      {"Info header without a vendor, end signature", QByteArray(9, '\0'), true, "LAME 3.100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray b = bytes;
    const qsizetype vendorAt = b.indexOf("LAME", info);
    ASSERT_GT(vendorAt, info);
    if (!c.vendor.isEmpty()) b.replace(vendorAt, 9, QByteArray(c.vendor.constData(), 9));
    if (!c.tailSignature) {
      // Every signature after the header's own goes.
      for (qsizetype at = b.indexOf("LAME", vendorAt + 4); at >= 0; at = b.indexOf("LAME", at + 4))
        b.replace(at, 4, "XXXX");
    }
    const TMPEGAudioType r = readMpegAudio(b);
    EXPECT_FALSE(r.IsVBR());
    EXPECT_EQ(r.GetBitRate(), 128);
    EXPECT_EQ(r.GetEncoder(), QLatin1String(c.encoder));
  }
}

}  // namespace
