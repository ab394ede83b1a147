#include "explorer/FolderLoadProgress.h"

#include <QCoreApplication>

#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "explorer/KZRMP3Container.h"

TFolderLoadProgress::TFolderLoadProgress(TGeneralDataModule* Module, TKZRMP3Container& List)
    : Module_(Module), List_(List) {
  if (!Module_) return;
  Module_->OpenProgress(Kind, true);
  Window_ = ProgressFormEx;
  List_.OnStatus = [Module](int Index, const QString& Text) { Module->UpdateProgress(Index, Text); };
  List_.OnStart = [Module](int Max, int Step, const QString& Format) { Module->StartProgress(Max, Step, Format); };
  List_.OnCancel = [this] { return Cancelled(); };
}

TFolderLoadProgress::~TFolderLoadProgress() {
  if (!Module_) return;
  List_.OnStatus = nullptr;
  List_.OnStart = nullptr;
  List_.OnCancel = nullptr;
  // Only this load's own window is closed; one another command opened meanwhile stays.
  if (Window_ && ProgressFormEx == Window_) Module_->CloseProgress();
}

bool TFolderLoadProgress::Cancelled() {
  // Pending events run first (the Cancel button's click among them). The window may be
  // gone afterwards: closed by the user, or replaced by another command's window.
  QCoreApplication::processEvents();
  return !Window_ || Window_->Closing() || Window_->CancelPressed() || ProgressFormEx != Window_;
}
