#include "tags/MPEGAudioTypeUnit.h"

#include <array>

namespace {

QString formatText(quint8 version, quint8 layer) {
  return mpeg::VersionName(version) + QStringLiteral(" (") + mpeg::LayerName(layer) + QLatin1Char(')');
}

}  // namespace

// A list asks for these of every file: the texts of the header's two-bit fields are made
// once and shared.
QString TMPEGAudioType::GetFormatText() const {
  static const auto texts = [] {
    std::array<QString, 16> all;
    for (quint8 version = 0; version < 4; ++version)
      for (quint8 layer = 0; layer < 4; ++layer) all[version * 4 + layer] = formatText(version, layer);
    return all;
  }();
  const quint8 version = Data.Frame.VersionID, layer = Data.Frame.LayerID;
  return version < 4 && layer < 4 ? texts[version * 4 + layer] : formatText(version, layer);
}

QString TMPEGAudioType::GetChannelModeText() const {
  static const auto texts = [] {
    std::array<QString, 5> all;
    for (quint8 mode = 0; mode < all.size(); ++mode) all[mode] = mpeg::ChannelModeName(mode);
    return all;
  }();
  const quint8 mode = Data.Frame.ModeID;
  return mode < texts.size() ? texts[mode] : mpeg::ChannelModeName(mode);
}

namespace {

// As for every reader, the audio starts behind the tag's body and its 10-byte header.
qint64 audioStart(qint64 id3v2Size) { return id3v2Size > 0 ? id3v2Size + 10 : 0; }

}  // namespace

int TMPEGAudioType::ReadFromStream(QIODevice& stream, qint64 id3v2Size, bool hasID3v1, const QString&) {
  return Data.Read(stream, audioStart(id3v2Size), hasID3v1) ? 0 : -1;
}

void TMPEGAudioType::ReadStreamStart(QIODevice& stream, qint64 id3v2Size) {
  Data.ReadStart(stream, audioStart(id3v2Size));
}

int TMPEGAudioType::ReadStreamEnd(QIODevice& stream, qint64, bool hasID3v1, const QString&) {
  Data.ReadEnd(stream, hasID3v1);
  return Data.Frame.Found ? 0 : -1;
}

void TMPEGAudioType::AssignTo(TAbstractAudioType& dest) const {
  if (auto* mpegDest = dynamic_cast<TMPEGAudioType*>(&dest)) mpegDest->Data = Data;
}
