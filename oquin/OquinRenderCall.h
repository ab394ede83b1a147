#pragma once
// What the program's window does to show the playing file in its renderer view: build a
// renderer from the stored renderer settings, render the page into the renderer's
// temporary folder, or write the error page (or, for an audio-CD track, the page of its
// fields) into the program's own temporary folder.

#include <QList>
#include <QString>

#include <utility>

// The page to show for `FileName`: the rendered page, or the error page (heading "Error")
// in `ProgramTemporaryFolder`. Empty when FileName is empty or does not exist.
QString RenderNowPlaying(const QString& FileName, const QString& ProgramTemporaryFolder);

// The page for what plays without tags of its own to render (an audio-CD track): Caption as
// heading and a line per field (name, value), in the error page's look, written into
// `ProgramTemporaryFolder`.
QString RenderNowPlayingFields(const QString& Caption, const QList<std::pair<QString, QString>>& Fields,
                               const QString& ProgramTemporaryFolder);
