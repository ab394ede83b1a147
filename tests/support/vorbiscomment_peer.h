#pragma once
// vorbiscomment (vorbis-tools), the independent reader of the Vorbis comments an Ogg
// Vorbis file carries.

#include <QString>
#include <QStringList>

namespace peer {

// The file's comments as `vorbiscomment -l` lists them, one "NAME=value" a line in file
// order. A missing or failing vorbiscomment adds a test failure and gives an empty list.
QStringList vorbisCommentLines(const QString& file);

}  // namespace peer
