#include "tags/mpeg_frame_header.h"

namespace mpeg {
namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer index 0 = Layer I .. 2 = Layer III][bit-rate index].
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

// Hz by version id (0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1) and sample-rate index.
constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

}  // namespace

bool IsFrameHeader(const quint8* b) {
  return b[0] == 0xFF && b[1] >= 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 &&
         (b[2] >> 4) != 0 && (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3 && (b[3] & 3) != 2;
}

void DecodeHeader(const quint8* b, TMPEGFrame& f) {
  for (int i = 0; i < 4; ++i) f.Data[i] = b[i];
  f.VersionID = (b[1] >> 3) & 3;
  f.LayerID = (b[1] >> 1) & 3;
  f.ProtectionBit = (b[1] & 1) == 0;
  f.BitRateID = b[2] >> 4;
  f.SampleRateID = (b[2] >> 2) & 3;
  f.PaddingBit = (b[2] >> 1) & 1;
  f.PrivateBit = b[2] & 1;
  f.ModeID = b[3] >> 6;
  f.ModeExtensionID = (b[3] >> 4) & 3;
  f.CopyrightBit = (b[3] >> 3) & 1;
  f.OriginalBit = (b[3] >> 2) & 1;
  f.EmphasisID = b[3] & 3;
}

int BitRate(const TMPEGFrame& f) {
  if (f.VersionID == 1 || f.LayerID == 0 || f.LayerID > 3 || f.BitRateID > 15) return 0;
  return kBitRates[f.VersionID == 3 ? 0 : 1][3 - f.LayerID][f.BitRateID];
}

int SampleRate(const TMPEGFrame& f) {
  if (f.VersionID > 3 || f.SampleRateID > 3) return 0;
  return kSampleRates[f.VersionID][f.SampleRateID];
}

int Coefficient(const TMPEGFrame& f) {
  switch (f.LayerID) {
    case 3: return 48;
    case 2: return 144;
    case 1: return f.VersionID == 3 ? 144 : 72;
    default: return 0;
  }
}

int PaddingSize(const TMPEGFrame& f) {
  if (!f.PaddingBit) return 0;
  return f.LayerID == 3 ? 4 : 1;
}

int FrameLength(const TMPEGFrame& f) {
  const int rate = SampleRate(f);
  if (rate == 0) return 0;
  return int(qint64(Coefficient(f)) * BitRate(f) * 1000 / rate) + PaddingSize(f);
}

int SideInfoOffset(const TMPEGFrame& f) {
  const bool mono = f.ModeID == 3;
  if (f.VersionID == 3) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

QString VersionName(quint8 id) {
  static const char* const names[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
  return QString::fromLatin1(id < 4 ? names[id] : names[1]);
}

QString LayerName(quint8 id) {
  static const char* const names[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
  return QString::fromLatin1(id < 4 ? names[id] : names[0]);
}

QString ChannelModeName(quint8 id) {
  static const char* const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  return QString::fromLatin1(id < 5 ? names[id] : names[4]);
}

QString EmphasisName(quint8 id) {
  static const char* const names[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
  return QString::fromLatin1(id < 4 ? names[id] : names[2]);
}

QString EncoderName(int code) {
  static const char* const names[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};
  return QString::fromLatin1(code >= 0 && code < 7 ? names[code] : names[0]);
}

}  // namespace mpeg
