#pragma once
// The stored-playlist writes the playlist manager and its dialogs share: every value a
// bound parameter (through the standard data module), every failure reported.

#include <QString>

class TStandardDatabaseDataModule;

namespace playlist_store {

// The sizes of the playlists table's text columns; edits are capped at them.
inline constexpr int DisplayNameSize = 64;
inline constexpr int CommentSize = 64;
inline constexpr int PictureFileSize = 255;

// Inserts a playlist row (created today) and its playlist object; its id, or -1 when the
// row could not be written (reported, nothing created).
qint32 CreatePlaylist(TStandardDatabaseDataModule& Module, const QString& DisplayName, const QString& Comment,
                      const QString& PictureFile);
// Changes a playlist's texts and picture; false when it failed (reported) or is gone.
bool UpdatePlaylist(TStandardDatabaseDataModule& Module, qint32 ID, const QString& DisplayName,
                    const QString& Comment, const QString& PictureFile);

}  // namespace playlist_store
