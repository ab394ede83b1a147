#pragma once
// One MPEG audio frame header (MPEG-1, MPEG-2, MPEG 2.5; Layers I to III): its validity
// test, its decoded fields, and the tables that turn them into rates, lengths and names.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

struct TMPEGFrame {
  bool Found = false;
  qint64 Position = 0;  // absolute offset of the frame in the file
  quint16 Size = 0;     // frame length in bytes
  bool EmptySideInfo = false;  // the six bytes after the header are all zero
  quint8 Data[4] = {0, 0, 0, 0};
  quint8 VersionID = 1;  // 0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
  quint8 LayerID = 0;    // 0 reserved, 1 Layer III, 2 Layer II, 3 Layer I
  bool ProtectionBit = false;  // a CRC follows the header
  quint16 BitRateID = 0;
  quint16 SampleRateID = 3;
  bool PaddingBit = false;
  bool PrivateBit = false;
  quint8 ModeID = 4;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono, 4 none
  quint8 ModeExtensionID = 4;
  bool CopyrightBit = false;
  bool OriginalBit = false;
  quint8 EmphasisID = 2;
};

namespace mpeg {

// Largest frame any header can announce (MPEG 2.5 Layer II, 160 kbit/s at 8000 Hz).
constexpr int kMaxFrameLength = 2880;

// The header's tests and rates are inline: every file of a listed folder passes through
// them several times (the first frame, the one after it, the rates its list shows).
namespace detail {
// kbit/s by [MPEG-1 ? 0 : 1][layer index 0 = Layer I .. 2 = Layer III][bit-rate index].
inline constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Hz by version id (0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1) and sample-rate index.
inline constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

// Whether the second and third bytes of a header hold values this reader accepts: a sync
// tail, a known version and layer (second byte); a bit-rate index other than 0 and 15 and a
// known sample rate (third byte). A table per byte, as the search tests every candidate.
inline constexpr auto kSecondByteValid = [] {
  std::array<bool, 256> valid{};
  for (int b = 0; b < 256; ++b) valid[size_t(b)] = b >= 0xE0 && ((b >> 3) & 3) != 1 && ((b >> 1) & 3) != 0;
  return valid;
}();
inline constexpr auto kThirdByteValid = [] {
  std::array<bool, 256> valid{};
  for (int b = 0; b < 256; ++b) valid[size_t(b)] = (b >> 4) != 0 && (b >> 4) != 15 && ((b >> 2) & 3) != 3;
  return valid;
}();
}  // namespace detail

// True when the four bytes form a header this reader accepts.
inline bool IsFrameHeader(const quint8* b) {
  return b[0] == 0xFF && detail::kSecondByteValid[b[1]] && detail::kThirdByteValid[b[2]] && (b[3] & 3) != 2;
}

// Decodes a valid header into `frame` (position and size fields untouched).
inline void DecodeHeader(const quint8* b, TMPEGFrame& f) {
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

// kbit/s, 0 for index 0, 15 and reserved values
inline int BitRate(const TMPEGFrame& f) {
  if (f.VersionID == 1 || f.LayerID == 0 || f.LayerID > 3 || f.BitRateID > 15) return 0;
  return detail::kBitRates[f.VersionID == 3 ? 0 : 1][3 - f.LayerID][f.BitRateID];
}

// Hz, 0 for reserved values
inline int SampleRate(const TMPEGFrame& f) {
  if (f.VersionID > 3 || f.SampleRateID > 3) return 0;
  return detail::kSampleRates[f.VersionID][f.SampleRateID];
}

// samples per frame / 8
inline int Coefficient(const TMPEGFrame& f) {
  switch (f.LayerID) {
    case 3: return 48;
    case 2: return 144;
    case 1: return f.VersionID == 3 ? 144 : 72;
    default: return 0;
  }
}

// bytes added by the padding bit
inline int PaddingSize(const TMPEGFrame& f) {
  if (!f.PaddingBit) return 0;
  return f.LayerID == 3 ? 4 : 1;
}

// bytes, 0 when the rates are unknown
inline int FrameLength(const TMPEGFrame& f) {
  const int rate = SampleRate(f);
  if (rate == 0) return 0;
  return int(qint64(Coefficient(f)) * BitRate(f) * 1000 / rate) + PaddingSize(f);
}

// Offset of the side information's end from the frame start, where a VBR header sits.
inline int SideInfoOffset(const TMPEGFrame& f) {
  const bool mono = f.ModeID == 3;
  if (f.VersionID == 3) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

QString VersionName(quint8 versionID);
QString LayerName(quint8 layerID);
QString ChannelModeName(quint8 modeID);
QString EmphasisName(quint8 emphasisID);
QString EncoderName(int code);

}  // namespace mpeg
