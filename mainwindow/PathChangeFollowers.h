#pragma once
// Where a batch of files and folders the program moved, renamed or deleted must reach, and
// the one routine that brings them all along: the quick tag editor first (so that a row
// change that follows writes what was typed into the file where it is now), then the
// lists of the open views, the stored playlists (the shown one and every other, written
// in one transaction) and the library's records (one transaction).
//
//   TPathChangeTargets targets;  // what the main window has open
//   targets.Lists = {explorerList, databaseList, playlistList};
//   FollowPathChanges(targets, changes);

#include <functional>
#include <vector>

class TKZRContainer;
class TPathChanges;
class TQuickTagEditorFrame;
class TStandardDatabaseDataModule;
class TVantorDataModule;

struct TPathChangeTargets {
  TQuickTagEditorFrame* Editor = nullptr;
  std::vector<TKZRContainer*> Lists;  // nullptr entries are passed over
  TStandardDatabaseDataModule* Standard = nullptr;
  TVantorDataModule* Library = nullptr;
  // After the playlists were stored: the ids of those the batch changed.
  std::function<void(const std::vector<int>& PlaylistIDs)> PlaylistsStored;
};

// Failures to store are reported (one message per store) and end nothing: every place is
// brought along as far as it can be.
void FollowPathChanges(const TPathChangeTargets& Targets, const TPathChanges& Changes);
