#pragma once
// The dialog that asks how a list's selection is exported to a playlist file, as the
// standard data module needs it. The playlist windows implement it with the "Export
// Playlist" dialog; tests answer it themselves.

#include <QString>

struct TExportPlaylistOptions {
  enum : int { M3U = 0, PLS = 1, BPL = 2 };

  bool Relative = false;  // paths relative to the playlist's folder (M3U and PLS only)
  bool Extended = false;  // titles and lengths in the file (M3U and PLS only)
  int Format = M3U;
  QString Folder;          // the folder shown, with a trailing "/"
  QString FileName;        // the name typed, without folder and extension
  QString TargetFileName;  // set on OK: folder + name + "." + format
  // A list's export: how many rows the list has and how many of them are selected (both 0
  // for a stored playlist, which is exported whole). When only some rows are selected the
  // dialog says so and lets the user take every row instead (WholeList).
  int ItemCount = 0;
  int SelectedCount = 0;
  bool WholeList = false;
};

class IExportPlaylistDialog {
 public:
  virtual ~IExportPlaylistDialog() = default;
  // Shows Options for the user to change; false, with Options to be ignored, when the
  // dialog was cancelled.
  virtual bool Execute(TExportPlaylistOptions& Options) = 0;
};
