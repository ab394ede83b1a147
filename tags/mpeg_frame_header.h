#pragma once
// One MPEG audio frame header (MPEG-1, MPEG-2, MPEG 2.5; Layers I to III): its validity
// test, its decoded fields, and the tables that turn them into rates, lengths and names.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// True when the four bytes form a header this reader accepts.
bool IsFrameHeader(const quint8* b);
// Decodes a valid header into `frame` (position and size fields untouched).
void DecodeHeader(const quint8* b, TMPEGFrame& frame);

int BitRate(const TMPEGFrame& f);     // kbit/s, 0 for index 0, 15 and reserved values
int SampleRate(const TMPEGFrame& f);  // Hz, 0 for reserved values
int Coefficient(const TMPEGFrame& f); // samples per frame / 8
int PaddingSize(const TMPEGFrame& f); // bytes added by the padding bit
int FrameLength(const TMPEGFrame& f); // bytes, 0 when the rates are unknown
// Offset of the side information's end from the frame start, where a VBR header sits.
int SideInfoOffset(const TMPEGFrame& f);

QString VersionName(quint8 versionID);
QString LayerName(quint8 layerID);
QString ChannelModeName(quint8 modeID);
QString EmphasisName(quint8 emphasisID);
QString EncoderName(int code);

}  // namespace mpeg
