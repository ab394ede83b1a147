/*
 * Small helpers that fill and tick check lists and make captioned buttons.
 */
#include "library/ReportFormControls.h"

#include <QListWidget>

#include "controls/KZRSpeedButton.h"

void AddCheckItem(QListWidget* List, const QString& Text, bool Ticked) {
  auto* Item = new QListWidgetItem(Text, List);
  Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
  Item->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

void SetAllChecked(QListWidget* List, bool Ticked) {
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

TKZRSpeedButton* NewCaptionButton(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* Button = new TKZRSpeedButton(Parent);
  Button->setObjectName(QString::fromLatin1(Name));
  Button->SetCaption(Caption);
  // A caption of up to three characters, such as "...", may be 24 pixels wide, a longer one at
  // least 48. It is a minimum, so layouts can still widen the button.
  Button->setMinimumSize(Caption.size() <= 3 ? 24 : 48, 22);
  return Button;
}
