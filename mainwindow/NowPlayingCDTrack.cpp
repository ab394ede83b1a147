/*
 * Builds the caption and the name/value rows for a CD track; blank values are dropped, so a track
 * without a record still gets its caption and, if given, its drive.
 */
#include "mainwindow/NowPlayingCDTrack.h"

#include "core/KZRNodeData.h"

TNowPlayingCDTrack NowPlayingCDTrack(int TrackNumber, const QString& Drive, const TKZRNodeData* Record) {
  TNowPlayingCDTrack Track;
  Track.Caption = QStringLiteral("Audio-CD track %1").arg(TrackNumber);
  const auto add = [&Track](const char* Name, const QString& Value) {
    if (!Value.trimmed().isEmpty()) Track.Fields.append({QLatin1String(Name), Value.trimmed()});
  };
  if (Record) {
    add("Title:", Record->Title);
    add("Artist:", Record->Artist);
    add("Album:", Record->Album);
    add("Track:", Record->Track);
    add("Length:", Record->LengthText);
  }
  add("Drive:", Drive);
  return Track;
}
