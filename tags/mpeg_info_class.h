#pragma once
// The MPEG stream checker's view of a stream: the same frame search and VBR header as the
// stream-information reader, with the names, frame length and frame count the checker shows.

#include <QString>

#include "tags/mpeg_stream_data.h"

class QIODevice;

class TMPEGInfoClass {
 public:
  bool ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1) {
    return Data.Read(stream, id3v2Size, hasID3v1);
  }

  QString GetVersionText() const { return mpeg::VersionName(Data.Frame.VersionID); }
  QString GetLayerText() const { return mpeg::LayerName(Data.Frame.LayerID); }
  QString GetEmphasisText() const { return mpeg::EmphasisName(Data.Frame.EmphasisID); }
  int GetFrameLength() const { return Data.Frame.Size; }
  bool HasVBRHeader() const { return Data.VBR.Found; }
  qint64 GetFirstFramePosition() const { return Data.Frame.Position; }
  int GetBitRate() const { return Data.BitRate(); }
  double GetDuration() const { return Data.Duration(); }
  QString GetEncoder() const { return Data.EncoderText(); }
  // The VBR header's count, else the stream's bytes over the frame length (417 when that is 0).
  qint64 GetFrameCount() const { return Data.FrameCount(); }

  const TMPEGStreamData& StreamData() const { return Data; }

 private:
  TMPEGStreamData Data;
};
