#pragma once
// The dynamic tag editor's first steps as the user takes them: past the welcome page, then
// only the named fields checked in the field list, and on to the first file's page.

#include <QStringList>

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
