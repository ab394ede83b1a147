#pragma once
// A temporary music folder for the playlist tests, and a runner for the independent
// readers (python's standard library, xmllint) that check the written files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "playback/PlaylistIOClassUnit.h"
#include "support/peer_process.h"

class PlaylistFolder {
 public:
  PlaylistFolder();
  QString path(const QString& relative) const { return dir_.filePath(relative); }
  QString root() const { return dir_.path(); }
  // Creates an (empty) file, with its folders; returns its full path.
  QString touch(const QString& relative) const;
  QString write(const QString& relative, const QByteArray& contents) const;
  QByteArray read(const QString& relative) const;

 private:
  QTemporaryDir dir_;
};

// The entries' paths of a loaded playlist file.
inline QStringList pathsOf(const TPlaylistIOClass& list) {
  QStringList out;
  list.GetPaths(out);
  return out;
}
