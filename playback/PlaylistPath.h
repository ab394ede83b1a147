#pragma once
// The form in which a playlist keeps a file's path: absolute paths without "." or ".."
// steps and without doubled slashes, so that an entry read as "Playlists/../Music/x.mp3"
// is the same path as the file the explorer, the library and the duplicate checks know.
// And how a name written in a playlist file reads as a path of this machine.

#include <QString>
#include <optional>

// `Path` without "." and ".." steps. Steps are taken away by name, as the path reads; only
// where that would miss a file that the path as written reaches (a ".." after a folder that
// is a link to elsewhere) the folder is resolved on the disk instead. A relative path stays
// relative; an empty one stays empty.
QString CleanPlaylistPath(const QString& Path);

// The path an entry's name, as a playlist file writes it, names on this machine, as players
// read it. A "file://" address ("file:///music/a%20b.mp3", "file://localhost/music/a.mp3";
// the scheme and the host in any case), and one without a host part ("file:/music/a.mp3"),
// is its path with its %-escapes decoded (UTF-8, else Latin-1, as the playlist's lines are
// read). None (std::nullopt) for what names no file
// here: a "file://" address of another host, one that escapes a "/" or a NUL, or an address
// of another scheme ("http://..."). Any other name ("file: one.mp3" too) is returned as it
// stands, relative or absolute.
std::optional<QString> LocalPlaylistPath(const QString& Written);
