#pragma once
// The shared progress window of one folder load in the explorer: opened with its Cancel
// button, wired into the list's status, start and cancel callbacks, and closed and unwired
// however the load ends. Asking whether to cancel lets the event loop run, so the windows
// stay responsive during a long load; closing the progress window counts as Cancel.

#include <QPointer>

class TGeneralDataModule;
class TKZRMP3Container;
class TProgressFormEx;

class TFolderLoadProgress {
 public:
  // The progress kind of a folder load ("Scanning directory").
  static constexpr int Kind = 0;

  // Without a general data module nothing is shown and the load is never cancelled.
  TFolderLoadProgress(TGeneralDataModule* Module, TKZRMP3Container& List);
  ~TFolderLoadProgress();
  TFolderLoadProgress(const TFolderLoadProgress&) = delete;
  TFolderLoadProgress& operator=(const TFolderLoadProgress&) = delete;

 private:
  bool Cancelled();

  TGeneralDataModule* Module_;
  TKZRMP3Container& List_;
  QPointer<TProgressFormEx> Window_;
};
