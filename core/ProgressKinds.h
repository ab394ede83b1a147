#pragma once
// The layouts of the shared progress window (its picture, header and text), by the number
// the progress calls take.

namespace ProgressKind {

enum : int {
  ScanningFolders,
  QueryingInternet,
  SavingTags,
  RemovingTags,
  RemovingFiles,
  ReadingDatabase,
  UpdatingDatabase,
  ReadingPlaylists,
  AddingPlaylistItems,
  SavingPlaylists,
  GrabbingAudioCD,
  Caching,
  CreatingReport,
  CopyingDatabaseItems,
  MovingDatabaseItems,
  SynchronizingDatabase,
  ApplyingRating,
  SwitchingTags,
  SynchronizingTags,
  Count
};

}  // namespace ProgressKind
