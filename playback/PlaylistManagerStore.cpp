/*
 * Hands a stored playlist's title, comment and picture to the standard data module, as a new row
 * or a change to an existing one.
 */
#include "playback/PlaylistManagerStore.h"

#include "core/StandardDatabaseDataModuleUnit.h"

namespace playlist_store {

qint32 CreatePlaylist(TStandardDatabaseDataModule& Module, const QString& DisplayName, const QString& Comment,
                      const QString& PictureFile) {
  return Module.InsertPlaylist(DisplayName, Comment, PictureFile);
}

bool UpdatePlaylist(TStandardDatabaseDataModule& Module, qint32 ID, const QString& DisplayName,
                    const QString& Comment, const QString& PictureFile) {
  // The ID goes last here.
  return Module.UpdatePlaylist(DisplayName, Comment, PictureFile, ID);
}

}  // namespace playlist_store
