#pragma once
// The dynamic tag editor as the user runs it: from the main window's command, past the
// welcome page, only the named fields checked in the field list, and on to the pages.

#include <QAction>
#include <QPushButton>
#include <QStringList>

#include "mainwindow/ActionDataModuleUnit.h"

#include "controls/KZRDragTree.h"
#include "controls/KZRSpeedButton.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_WizardMainFormUnit.h"

inline void ChooseDTEFields(TDTE_WizardMainForm& Wizard, const QStringList& Fields) {
  Wizard.NextButton->click();  // the welcome page
  TKZRDragTree* List = Wizard.DTE_AdjustTemplateFrame1->KZRDragTree1;
  Wizard.DTE_AdjustTemplateFrame1->NoneKZRSpeedButton->Click();
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (Fields.contains(List->GetItemName(i))) List->topLevelItem(i)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
  Wizard.NextButton->click();  // the field list
}

// Runs the editor from the main window's command on the selection; Drive takes the shown
// wizard from its welcome page on. False when the command showed no wizard.
template <class Steps>
bool RunDTEWizard(TActionDataModule& Actions, Steps&& Drive) {
  bool Ran = false;
  Actions.RunModal = [&](QDialog& Tool) {
    auto* Wizard = qobject_cast<TDTE_WizardMainForm*>(&Tool);
    if (!Wizard) return int(QDialog::Rejected);
    Ran = true;
    Wizard->show();
    Drive(*Wizard);
    return Wizard->result();
  };
  if (auto* Command = Actions.findChild<QAction*>(QStringLiteral("actDTEWizard"))) Command->trigger();
  Actions.RunModal = nullptr;
  return Ran;
}
