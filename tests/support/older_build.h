#pragma once
// The build before the playlist store, replayed on a standard database statement for
// statement by python's sqlite3: that build kept a playlist's entries only in the Contents
// and Titles texts of its row in tblPlaylists. Its start checks the schema in a transaction
// of its own and reads every row's texts; each change its commands make is stored at once
// by writing the changed playlist's row whole; its exit writes every playlist's row whole,
// also when nothing changed (an empty playlist's NULL text becomes ""), in one savepoint.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

// Changes, each an array made by the functions below, are run in order between the start
// and the exit. Playlists are named by their DisplayName. The result holds what the start
// read: "read", one object per playlist in id order with "id", "name" and "entries"
// (arrays of file name, length, title). Fails the test when python cannot run it.
QJsonObject RunOlderBuild(const QString& DatabasePath, const std::vector<QJsonArray>& Changes = {});

// The older build's commands: an entry appended, the entry at a place removed, the entry
// at From put at To, a new playlist made with entries, a playlist deleted.
QJsonArray OlderAdd(const QString& Playlist, const QString& File, int Length);
QJsonArray OlderRemove(const QString& Playlist, int Place);
QJsonArray OlderMove(const QString& Playlist, int From, int To);
QJsonArray OlderNewPlaylist(const QString& Playlist, const QStringList& Files);
QJsonArray OlderDeletePlaylist(const QString& Playlist);

// The file names of a playlist as the older build read it at its start; empty when it
// read no playlist of that name.
QStringList OlderBuildRead(const QJsonObject& Run, const QString& Playlist);
// What the older build would read of a playlist if it started now: its start alone, no
// change and no exit (nothing is written).
QStringList OlderBuildWouldRead(const QString& DatabasePath, const QString& Playlist);
