#pragma once
// The File Rename Wizard as a test runs it from a command: the fields given (as the
// configuration page stores them), straight to the preview, then Finish.

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <vector>

#include "templates/FRW_BaseFormUnit.h"
#include "templates/RenameWizardConfigureFrameUnit.h"

// The wizard's modal run with the configuration Settings; Check looks at the wizard first.
inline std::function<int(QDialog&)> FinishRenameWizardWith(TRenameTemplate Settings,
                                                           std::function<void(TFRW_BaseForm&)> Check = {}) {
  return [Settings, Check](QDialog& tool) {
    auto& wizard = dynamic_cast<TFRW_BaseForm&>(tool);
    if (Check) Check(wizard);
    wizard.ConfigureFrame->SetState(Settings);
    wizard.Step = 4;
    wizard.show();
    wizard.NextButton->click();
    return wizard.result();
  };
}

// The same with the fields alone (names only, renamed where they are).
inline std::function<int(QDialog&)> FinishRenameWizard(std::vector<TRenameField> Fields,
                                                       std::function<void(TFRW_BaseForm&)> Check = {}) {
  TRenameTemplate Settings;
  Settings.Fields = std::move(Fields);
  return FinishRenameWizardWith(std::move(Settings), std::move(Check));
}
