#pragma once
// The form in which a playlist keeps a file's path: absolute paths without "." or ".."
// steps and without doubled slashes, so that an entry read as "Playlists/../Music/x.mp3"
// is the same path as the file the explorer, the library and the duplicate checks know.

#include <QString>

// `Path` without "." and ".." steps. Steps are taken away by name, as the path reads; only
// where that would miss a file that the path as written reaches (a ".." after a folder that
// is a link to elsewhere) the folder is resolved on the disk instead. A relative path stays
// relative; an empty one stays empty.
QString CleanPlaylistPath(const QString& Path);
