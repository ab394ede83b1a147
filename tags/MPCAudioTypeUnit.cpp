#include "tags/MPCAudioTypeUnit.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint32 kSV7Signature = 0x072B504D;  // "MP+" followed by the version byte 7

int streamVersion(const TMPCHeader& h) {
  if (h.I1 == kSV7Signature) return 7;
  switch ((h.Bytes[1] & 0x1F) >> 1) {
    case 3: return 4;
    case 7: return 5;
    case 11: return 6;
    default: return 0;
  }
}

int profileOf(quint8 code) {
  switch (code) {
    case 128: return 1;
    case 144: return 2;
    case 160: return 3;
    case 176: return 4;
    case 192: return 5;
    case 208: return 6;
    default: return 0;
  }
}

}  // namespace

QString TMPCAudioType::GetEncoder() const { return QStringLiteral("MPC/MusePack SV%1").arg(StreamVersion); }

QString TMPCAudioType::GetFormatText() const {
  static const char* const profiles[] = {"Unknown", "Thumb", "Radio", "Standard", "Xtreme", "Insane", "Braindead"};
  return QStringLiteral("SV%1 %2").arg(StreamVersion).arg(QLatin1String(profiles[Profile < 7 ? Profile : 0]));
}

QString TMPCAudioType::GetChannelModeText() const {
  static const char* const modes[] = {"Unknown", "Stereo", "Joint Stereo"};
  return QLatin1String(modes[ChannelMode < 3 ? ChannelMode : 0]);
}

int TMPCAudioType::GetBitRate() const {
  if (BitRate != 0) return BitRate;
  if (FrameCount == 0) return 0;
  const qint64 audioBytes = std::max<qint64>(0, FileSize - HeaderOffset - (HasID3v1 ? 128 : 0));
  return qRound(352.8 * double(audioBytes) / FrameCount / 1152);
}

int TMPCAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString&) {
  const bool keepID3v1 = hasID3v1;
  *this = TMPCAudioType();
  HasID3v1 = keepID3v1;
  HeaderOffset = id3v2Size > 0 ? id3v2Size + 10 : 0;

  const qint64 size = stream.size();
  if (size <= 0 || HeaderOffset >= size || !stream.seek(HeaderOffset)) return -1;
  const QByteArray data = stream.read(28);
  if (data.size() < 12) return -1;

  TMPCHeader header;
  std::copy_n(reinterpret_cast<const quint8*>(data.constData()), 12, header.Bytes);
  header.I1 = qFromLittleEndian<quint32>(header.Bytes);
  header.I2 = qFromLittleEndian<quint32>(header.Bytes + 4);
  header.I3 = qFromLittleEndian<quint32>(header.Bytes + 8);
  header.StreamSize = size;
  const int version = streamVersion(header);
  if (version == 0) return -1;

  Header = header;
  Valid = true;
  FileSize = size;
  StreamVersion = quint8(version);
  if (version == 7)
    ChannelMode = (header.Bytes[11] & 0x40) ? 2 : 1;
  else
    ChannelMode = (header.Bytes[2] & 0x7F) ? 2 : 1;
  FrameCount = version == 4 ? header.I2 >> 16 : header.I2;
  if (version <= 5) BitRate = quint16(header.I1 >> 23);
  if (version == 7) Profile = quint8(profileOf(header.Bytes[10]));
  return -1;
}

void TMPCAudioType::AssignTo(TAbstractAudioType& dest) const {
  if (auto* mpcDest = dynamic_cast<TMPCAudioType*>(&dest)) *mpcDest = *this;
}
