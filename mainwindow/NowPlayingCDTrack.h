#pragma once
// What the renderer view shows for a playing audio-CD track, which has no tags of its own
// to render: a heading that names the track, then what the library's record knows of it
// (title, artist, album, track, length) and the drive it plays from. Computed without any
// window so that it can be checked on its own.

#include <QList>
#include <QString>

#include <utility>

struct TKZRNodeData;

struct TNowPlayingCDTrack {
  QString Caption;                            // "Audio-CD track 2"
  QList<std::pair<QString, QString>> Fields;  // name, value; empty values left out
};

// Record: the library's record of the track (the playing item of its list), or nullptr.
TNowPlayingCDTrack NowPlayingCDTrack(int TrackNumber, const QString& Drive, const TKZRNodeData* Record);
