/*
 * Ties the module's progress window to this object's lifetime: construction opens and starts it,
 * Update advances it, destruction closes it, and a null module skips each step.
 */
#include "explorer/ToolProgress.h"

#include "core/GeneralDataModule.h"

namespace {
constexpr int kSavingTags = 2;
}

TToolProgress::TToolProgress(TGeneralDataModule* Module, int Count) : Module_(Module) {
  if (!Module_) return;
  Module_->OpenProgress(kSavingTags, false);
  Module_->StartProgress(Count, 1, QString());
}

TToolProgress::~TToolProgress() {
  if (Module_) Module_->CloseProgress();
}

void TToolProgress::Update(int Index, const QString& FileName) {
  if (Module_) Module_->UpdateProgress(Index, FileName);
}
