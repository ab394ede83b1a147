#pragma once
// What the program's window does to show the playing file in its renderer view: build a
// renderer from the stored renderer settings, render the page into the renderer's
// temporary folder, or write the error page into the program's own temporary folder.

#include <QString>

// The page to show for `FileName`: the rendered page, or the error page (heading "Error")
// in `ProgramTemporaryFolder`. Empty when FileName is empty or does not exist.
QString RenderNowPlaying(const QString& FileName, const QString& ProgramTemporaryFolder);
