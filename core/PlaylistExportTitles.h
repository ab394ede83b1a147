#pragma once
// The titles that exported playlist files give their entries, for every export: a list's
// selection in any view and the playlist manager's exports of stored playlists. The user's
// "Playlist Export Format" (the setting "Info Format" under "Tools\Playlist Export") is a
// template of parts separated by ";", in which the words Album, Artist, Title, Subtitle,
// Remix, Track and Bitrate stand for the file's fields (TKZRContainer::PlaylistTitle).

#include <QString>
#include <QStringList>
#include <optional>

#include "core/KZRNodeData.h"

class TPlaylistEx;
class TPlaylistIOClass;

// The template's parts; an empty template gives "Track -", "Artist - " and "Title".
QStringList PlaylistTitleParts(const QString& InfoFormat);

// An entry's title: Parts filled from the fields of its file (Fields, nullptr when the file
// could not be read); when they give none, the title the entry already has (the one its
// playlist file gave it when it was imported, empty when none).
QString PlaylistEntryTitle(const TKZRNodeData* Fields, const QStringList& Parts, const QString& Known);

// The fields an entry's title is made of: those a list read (Fields), unless the list read
// only the first frames of the file's ID3v2 tag (FramesPastListBound): then the file's tags
// are read as the editors read them, into Whole, which is returned, so that a title standing
// past the list's frames is the one written. Only such a file is read again (and only for
// such a file is Whole made: an ordinary entry costs a test of one flag).
const TKZRNodeData& TitleFields(const TKZRNodeData& Fields, std::optional<TKZRNodeData>& Whole);

// Fills Writer (emptied first) with a stored playlist: its picture, and its items in order,
// each with its path, length and PlaylistEntryTitle from its file's tags, read now.
void FillPlaylistWriter(TPlaylistIOClass& Writer, const TPlaylistEx& Playlist, const QString& InfoFormat);
