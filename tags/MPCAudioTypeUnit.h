#pragma once
// Stream information of Musepack files (stream versions 4 to 8).

#include "tags/AbstractAudioType.h"

struct TMPCHeader {
  quint8 Bytes[12] = {};
  quint32 I1 = 0, I2 = 0, I3 = 0;  // the same bytes as little-endian integers
  qint64 StreamSize = 0;
};

class TMPCAudioType final : public TAbstractAudioType {
 public:
  TMPCAudioType() = default;

  bool IsVBR() const override { return true; }
  QString GetEncoder() const override;
  QString GetFormatText() const override;
  int GetBitRate() const override;
  int GetSampleRate() const override { return SampleRate; }
  QString GetChannelModeText() const override;
  int GetChannelMode() const override { return ChannelMode; }
  double GetDuration() const override;
  qint64 GetFirstFramePosition() const override { return -1; }
  qint64 GetFileSize() const override { return FileSize; }

  std::unique_ptr<TAbstractAudioType> Create() const override { return std::make_unique<TMPCAudioType>(); }
  int ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) override;
  void AssignTo(TAbstractAudioType& dest) const override;

  bool IsValid() const { return Valid; }
  int GetStreamVersion() const { return StreamVersion; }
  int GetProfile() const { return Profile; }
  quint32 GetFrameCount() const { return FrameCount; }

 private:
  qint64 HeaderOffset = 0;
  bool HasID3v1 = false;
  bool Valid = false;
  quint8 ChannelMode = 0;  // 1 stereo, 2 joint stereo, 4 mono (stream version 8), 0 unknown
  qint64 FileSize = 0;
  quint32 FrameCount = 0;
  quint16 BitRate = 0;  // kbit/s, stored by stream versions 4 and 5 only
  quint8 StreamVersion = 0;
  quint8 Profile = 0;  // 0 unknown, 1-6 Thumb to Braindead; stream version 8 also 7-9 (GetFormatText)
  TMPCHeader Header;
  // Stream version 8 counts samples at a rate of its own (0 while its stream header is
  // unread); the older versions have frames of 1152 samples at 44.1 kHz.
  int SampleRate = 44100;
  quint64 Samples = 0;  // without the silence the encoder put before the sound

  // The packets of a stream version 8 file (Block: its first bytes, from the mark on).
  void ReadStreamVersion8(QByteArrayView Block);
};
