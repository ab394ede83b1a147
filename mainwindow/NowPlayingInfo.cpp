/*
 * Turns a file name into the popup's title, two text columns and height, reading the tags through
 * TMP3Object unless the name is empty.
 */
#include "mainwindow/NowPlayingInfo.h"

#include <QFileInfo>

#include "tags/MP3Object.h"

namespace {
constexpr int kHeightWithFile = 250;
constexpr int kHeightWithoutFile = 80;

// The order must match the value list in NowPlayingInfoFor, since label and value are paired by
// line alone: the seventh label, "Rec. Year:", stands beside GetUnifiedYear.
const QString kLabels = QStringLiteral(
    "Artist:\rTitle:\rAlbum:\rSubtitle:\rRemix:\rGenre:\rRec. Year:\rRel. Year:\rTrack:\rCD:\rSonglength:\rSize:"
    "\rBitrate:");

QString shown(const QString& Value) {
  const QString Trimmed = Value.trimmed();
  return Trimmed.isEmpty() ? TNowPlayingInfo::UnknownValue() : Trimmed;
}
}  // namespace

QString TNowPlayingInfo::NoFileTitle() { return QStringLiteral("No file playing..."); }
QString TNowPlayingInfo::UnknownValue() { return QStringLiteral("<Unknown>"); }

TNowPlayingInfo NowPlayingInfoFor(const QString& FileName) {
  TNowPlayingInfo Info;
  if (FileName.isEmpty()) {
    Info.Title = TNowPlayingInfo::NoFileTitle();
    Info.Height = kHeightWithoutFile;
    return Info;
  }
  TMP3Object File;
  File.QuickLoadFromFile(FileName, true, true, false, true);
  for (const QString& Value :
       {File.GetUnifiedArtist(), File.GetUnifiedTitle(), File.GetUnifiedAlbum(), File.GetSubtitle(),
        File.GetUnifiedRemix(), File.GetUnifiedGenre(), File.GetUnifiedYear(), File.GetReleaseYear(),
        File.GetUnifiedTrack(), File.GetUnifiedCD(), File.GetSongLengthText(), File.GetFileSizeText(),
        File.GetBitrateText()})
    Info.ValueList << shown(Value);
  // The unit goes on the last entry, so the bitrate must stay last in the list above. It is added
  // before the join so that ValueList and Values both carry it.
  Info.ValueList.last() += QStringLiteral(" kBps");
  Info.Title = QFileInfo(FileName).fileName();
  Info.Labels = kLabels;
  Info.Values = Info.ValueList.join(QLatin1Char('\r'));
  Info.Height = kHeightWithFile;
  return Info;
}
