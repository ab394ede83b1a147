#include "tags/MPCAudioTypeUnit.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace {

constexpr quint32 kSV7Signature = 0x072B504D;  // "MP+" followed by the version byte 7
// Stream version 8 begins with its mark; the packets after it that say what the stream is
// come first and are small, so the first bytes hold them.
constexpr char kSV8Mark[] = "MPCK";
constexpr qint64 kSV8HeaderBytes = 4096;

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

// The profiles' names, by Profile: those of stream version 7 (0 to 6), then the ones only
// stream version 8 names.
constexpr const char* kProfileNames[] = {"Unknown", "Thumb",     "Radio",           "Standard",       "Xtreme",
                                         "Insane",  "Braindead", "Telephone",       "below Telephone",
                                         "above Braindead"};
enum : quint8 { kTelephone = 7, kBelowTelephone = 8, kAboveBraindead = 9 };

// Stream version 8's profile, 0 to 15 on the scale of stream version 7's code (its top four
// bits), as mpcenc writes it for its quality scale: 5 and 6 below its telephone preset (its
// qualities 0 and 1), 7 to 13 its presets from --telephone to --braindead, 14 and 15 above
// them (qualities 9 and 10).
quint8 profileOfVersion8(int code) {
  if (code == 5 || code == 6) return kBelowTelephone;
  if (code == 7) return kTelephone;
  if (code == 14 || code == 15) return kAboveBraindead;
  return quint8(profileOf(quint8(code << 4)));
}

// A number of stream version 8: 7-bit groups, the highest first, bit 7 set on all but the
// last. False when it runs past Data's end or past 63 bits.
bool readPacketNumber(QByteArrayView Data, qsizetype& At, quint64& Value) {
  Value = 0;
  for (int Group = 0; Group < 9 && At < Data.size(); ++Group) {
    const quint8 Byte = quint8(Data[At++]);
    Value = Value << 7 | (Byte & 0x7F);
    if (!(Byte & 0x80)) return true;
  }
  return false;
}

}  // namespace

QString TMPCAudioType::GetEncoder() const { return QStringLiteral("MPC/MusePack SV%1").arg(StreamVersion); }

QString TMPCAudioType::GetFormatText() const {
  return QStringLiteral("SV%1 %2")
      .arg(StreamVersion)
      .arg(QLatin1String(kProfileNames[Profile < std::size(kProfileNames) ? Profile : 0]));
}

QString TMPCAudioType::GetChannelModeText() const {
  static const char* const modes[] = {"Unknown", "Stereo", "Joint Stereo", "Unknown", "Mono"};
  return QLatin1String(modes[ChannelMode < 5 ? ChannelMode : 0]);
}

double TMPCAudioType::GetDuration() const {
  if (StreamVersion == 8) return SampleRate > 0 ? double(Samples) / SampleRate : 0;
  return FrameCount * 1152.0 / 44100.0;
}

int TMPCAudioType::GetBitRate() const {
  if (BitRate != 0) return BitRate;
  const qint64 audioBytes = std::max<qint64>(0, FileSize - HeaderOffset - (HasID3v1 ? 128 : 0));
  if (StreamVersion == 8) {
    const double Seconds = GetDuration();
    return Seconds > 0 ? qRound(double(audioBytes) * 8 / Seconds / 1000) : 0;
  }
  if (FrameCount == 0) return 0;
  return qRound(352.8 * double(audioBytes) / FrameCount / 1152);
}

void TMPCAudioType::ReadStreamVersion8(QByteArrayView Block) {
  Valid = true;  // known by its mark, whatever its packets hold
  StreamVersion = 8;
  SampleRate = 0;
  // Each packet: a key of two capital letters, then its size as a number (counting the key
  // and the size itself), then its content. The audio begins with the first "AP".
  qsizetype At = 4;
  while (At + 2 < Block.size()) {
    const QByteArrayView Key = Block.sliced(At, 2);
    if (Key[0] < 'A' || Key[0] > 'Z' || Key[1] < 'A' || Key[1] > 'Z' || Key == "AP") return;
    qsizetype Content = At + 2;
    quint64 Size = 0;
    if (!readPacketNumber(Block, Content, Size) || Size < quint64(Content - At) ||
        Size > quint64(Block.size() - At))
      return;
    const QByteArrayView Body = Block.sliced(Content, qsizetype(Size) - (Content - At));
    if (Key == "SH") {
      // Check sum (4 bytes), version, samples, silence before them, then the rate's code
      // in the top three bits of a byte and the channels less one in the top four of the next.
      qsizetype P = 5;
      quint64 Count = 0, Silence = 0;
      if (Body.size() < 5 || quint8(Body[4]) != 8 || !readPacketNumber(Body, P, Count) ||
          !readPacketNumber(Body, P, Silence) || P + 2 > Body.size())
        return;
      static constexpr int Rates[] = {44100, 48000, 37800, 32000};
      const int RateCode = quint8(Body[P]) >> 5;
      const int Channels = (quint8(Body[P + 1]) >> 4) + 1;
      const bool MidSide = quint8(Body[P + 1]) & 0x08;
      SampleRate = RateCode < 4 ? Rates[RateCode] : 0;
      Samples = Count > Silence ? Count - Silence : 0;
      ChannelMode = Channels == 2 ? (MidSide ? 2 : 1) : Channels == 1 ? 4 : 0;
    } else if (Key == "EI" && !Body.isEmpty()) {
      // The profile in eighths in the top seven bits, on the scale of stream version 7's
      // profile code (its top four bits).
      Profile = profileOfVersion8((quint8(Body[0]) >> 1) / 8);
    }
    At += qsizetype(Size);
  }
}

int TMPCAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString&) {
  const bool keepID3v1 = hasID3v1;
  *this = TMPCAudioType();
  HasID3v1 = keepID3v1;
  HeaderOffset = id3v2Size > 0 ? id3v2Size + 10 : 0;

  const qint64 size = stream.size();
  if (size <= 0 || HeaderOffset >= size || !stream.seek(HeaderOffset)) return -1;
  const QByteArray data = stream.read(28);
  if (data.startsWith(kSV8Mark)) {
    FileSize = size;
    // Its packets go on from the bytes already read.
    ReadStreamVersion8(data + stream.read(kSV8HeaderBytes - data.size()));
    return -1;
  }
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
