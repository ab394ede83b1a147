#pragma once
// The stored playlists as another reader finds them in the standard database file: python's
// sqlite3 reads the file, not the program. A playlist's entries are the rows of its playlist
// store in key order, or, where the store notes that another program wrote its Contents text
// since (or the file has no store), its Contents and Titles texts, read as an older build
// reads them.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One object per row of tblPlaylists, in id order: id, name, comment, created, picture,
// source ("entries" or "texts"), entries (arrays of file name, length, title), and the
// entries as the Contents and Titles texts would hold them: contents ("name|length" lines,
// each ended by CR LF) and titles (one line each, or empty when no entry has a title).
// Fails the test when python cannot read the file.
QJsonArray ReadStoredPlaylists(const QString& DatabasePath);
// The row of that ID or name; an empty object when there is none.
QJsonObject ReadStoredPlaylist(const QString& DatabasePath, qint32 PlaylistID);
QJsonObject ReadStoredPlaylist(const QString& DatabasePath, const QString& Name);
// The file names of a stored playlist's entries, in order.
QStringList StoredFileNames(const QJsonObject& Playlist);
