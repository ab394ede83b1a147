#include "tags/MPEGAudioTypeUnit.h"

QString TMPEGAudioType::GetFormatText() const {
  return mpeg::VersionName(Data.Frame.VersionID) + QStringLiteral(" (") + mpeg::LayerName(Data.Frame.LayerID) +
         QLatin1Char(')');
}

int TMPEGAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString&) {
  // As for every reader, the audio starts behind the tag's body and its 10-byte header.
  return Data.Read(stream, id3v2Size > 0 ? id3v2Size + 10 : 0, hasID3v1) ? 0 : -1;
}

void TMPEGAudioType::AssignTo(TAbstractAudioType& dest) const {
  if (auto* mpegDest = dynamic_cast<TMPEGAudioType*>(&dest)) mpegDest->Data = Data;
}
