#include "tags/MPEGAudioTypeUnit.h"

QString TMPEGAudioType::GetFormatText() const {
  return QStringLiteral("%1 (%2)").arg(mpeg::VersionName(Data.Frame.VersionID), mpeg::LayerName(Data.Frame.LayerID));
}

int TMPEGAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString&) {
  return Data.Read(stream, id3v2Size, hasID3v1) ? 0 : -1;
}

void TMPEGAudioType::AssignTo(TAbstractAudioType& dest) const {
  if (auto* mpegDest = dynamic_cast<TMPEGAudioType*>(&dest)) mpegDest->Data = Data;
}
