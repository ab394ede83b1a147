/*
 * Answers every query from one shared record, filled either by ReadFromStream in one go or by
 * ReadStreamStart followed by ReadStreamEnd.
 */
#pragma once
// Stream information of MPEG audio files (MP1, MP2, MP3).

#include "tags/AbstractAudioType.h"
#include "tags/mpeg_stream_data.h"

class TMPEGAudioType final : public TAbstractAudioType {
 public:
  TMPEGAudioType() = default;
  // Back to what a new reader holds.
  void Reset() { Data.Reset(); }

  bool IsVBR() const override { return Data.VBR.Found; }
  QString GetEncoder() const override { return Data.EncoderText(); }
  QString GetFormatText() const override;
  int GetBitRate() const override { return Data.BitRate(); }
  int GetSampleRate() const override { return mpeg::SampleRate(Data.Frame); }
  QString GetChannelModeText() const override;
  int GetChannelMode() const override { return Data.Frame.ModeID; }
  double GetDuration() const override { return Data.Duration(); }
  qint64 GetFirstFramePosition() const override { return Data.Frame.Position; }
  qint64 GetFileSize() const override { return Data.FileSize; }

  std::unique_ptr<TAbstractAudioType> Create() const override { return std::make_unique<TMPEGAudioType>(); }
  // id3v2Size leaves out the tag's own 10-byte header: 1000 puts the audio start at 1010, while 0
  // or less puts it at 0. Returns 0 on success, -1 otherwise.
  int ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) override;
  void ReadStreamStart(QIODevice& stream, qint64 id3v2Size) override;
  qint64 EndBytesWanted() const override { return Data.EndBytesWanted(); }
  // Ignores id3v2Size, as only ReadStreamStart passes on the audio start, so that call comes
  // first. Returns -1 when no frame was found.
  int ReadStreamEnd(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString& fileName) override;
  // Leaves dest unchanged when it is of another type.
  void AssignTo(TAbstractAudioType& dest) const override;

  const TMPEGStreamData& StreamData() const { return Data; }

 private:
  TMPEGStreamData Data;
};
