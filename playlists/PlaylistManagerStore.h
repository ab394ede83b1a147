#pragma once
// The stored-playlist writes the playlist manager and its dialogs share: every value a
// bound parameter (through the standard data module), every failure reported.

#include <QString>

#include "core/StandardDatabaseDataModuleUnit.h"

namespace playlist_store {

// The sizes of the playlists table's name and comment columns; their edits are capped at
// them. A picture's path is not: a path cut short would name another file, so one the
// table cannot keep is refused whole.
inline constexpr int DisplayNameSize = TStandardDatabaseDataModule::PlaylistNameSize;
inline constexpr int CommentSize = TStandardDatabaseDataModule::PlaylistCommentSize;

// Inserts a playlist row (created today) and its playlist object; its id, or -1 when the
// row could not be written or its picture's path is longer than the table keeps (reported,
// nothing created).
qint32 CreatePlaylist(TStandardDatabaseDataModule& Module, const QString& DisplayName, const QString& Comment,
                      const QString& PictureFile);
// Changes a playlist's texts and picture; false when it failed or was refused as above
// (reported) or is gone.
bool UpdatePlaylist(TStandardDatabaseDataModule& Module, qint32 ID, const QString& DisplayName,
                    const QString& Comment, const QString& PictureFile);

}  // namespace playlist_store
