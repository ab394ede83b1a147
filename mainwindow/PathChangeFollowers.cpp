/*
 * Passes one batch of path changes to the tag editor, the open lists, the stored playlists and the
 * library, in that order, skipping null targets. The ids of changed playlists gather in one
 * vector, which is stored in a single call and later handed to PlaylistsStored.
 */
#include "mainwindow/PathChangeFollowers.h"

#include <algorithm>

#include "core/PathChanges.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/LibraryWrite.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"

namespace {

// An empty NewPath stands for a deletion. One deletion in a mixed batch is enough for the library
// write to be described as a removal.
bool AnyDeleted(const TPathChanges& Changes) {
  const QList<TPathChanges::TChange> List = Changes.Changes();
  return std::any_of(List.begin(), List.end(), [](const TPathChanges::TChange& c) { return c.NewPath.isEmpty(); });
}

}  // namespace

void FollowPathChanges(const TPathChangeTargets& Targets, const TPathChanges& Changes) {
  if (Changes.IsEmpty()) return;
  if (Targets.Editor) Targets.Editor->FollowPathChanges(Changes);

  // The playlist the playlist view shows changes with its rows; the others in memory.
  std::vector<qint32> playlists;
  for (TKZRContainer* list : Targets.Lists) {
    if (!list || !list->FollowPathChanges(Changes)) continue;
    // Only a playlist container with a playlist has an id to store; other lists are just updated.
    if (auto* shown = qobject_cast<TKZRPLSContainer*>(list); shown && shown->Playlist())
      playlists.push_back(shown->Playlist()->ID);
  }
  if (Targets.Standard) {
    const std::vector<qint32> others = Targets.Standard->FollowPathChanges(Changes);
    playlists.insert(playlists.end(), others.begin(), others.end());
    if (!playlists.empty()) Targets.Standard->StorePlaylists(playlists);
  }

  if (Targets.Library)
    RunLibraryWrite(AnyDeleted(Changes) ? QStringLiteral("The removal of the deleted files")
                                        : QStringLiteral("The new paths of the moved files"),
                    [&] { Targets.Library->FollowPathChanges(Changes); });

  // Called last, when the library write has been attempted too, and not at all when no playlist
  // changed.
  if (Targets.PlaylistsStored && !playlists.empty()) Targets.PlaylistsStored(playlists);
}
