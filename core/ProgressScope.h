#pragma once
// The hourglass cursor and the shared progress window of one loop over files, both put
// back however the loop ends.

#include <QGuiApplication>
#include <QString>

#include "core/GeneralDataModule.h"

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The progress window of one loop (with a cancel button when asked), closed however the
// loop ends; without a general data module it shows nothing and is never cancelled.
class ProgressScope {
 public:
  ProgressScope(TGeneralDataModule* Module, int Kind, int Count, bool WithCancel = false) : Module_(Module) {
    if (!Module_) return;
    Module_->OpenProgress(Kind, WithCancel);
    Module_->StartProgress(Count, 1, QString());
  }
  ~ProgressScope() {
    if (Module_) Module_->CloseProgress();
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void Update(int Index, const QString& Text) {
    if (Module_) Module_->UpdateProgress(Index, Text);
  }
  // The user pressed Cancel (pending events are handled first).
  bool Cancelled() { return Module_ && Module_->IsProgressCancelled(); }

 private:
  TGeneralDataModule* Module_;
};
