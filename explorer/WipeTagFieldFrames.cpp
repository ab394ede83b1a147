/*
 * Fills a check list with the names TWipeTagsLogic gives for one tag kind and turns the check
 * marks back into a TWipeTagChoice. The captions double as keys: the removal code compares the
 * checked texts with its own names, so an item must keep its text exactly as FieldNames returned
 * it. The frame removes nothing itself.
 */
#include "explorer/WipeTagFieldFrames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(const char* Name, const QString& Caption, QWidget* Parent) {
  auto* B = new QPushButton(Caption, Parent);
  B->setObjectName(QString::fromLatin1(Name));
  return B;
}
}  // namespace

TWipeTagFieldFrame::TWipeTagFieldFrame(TWipeTagKind Kind, QWidget* Parent) : QFrame(Parent), Kind_(Kind) {
  // Laid over the dialog's choices: it must hide them while shown.
  setAutoFillBackground(true);
  Label1 = new QLabel(QStringLiteral("Select which fields to remove"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CheckListBox = new QListWidget(this);
  CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
  for (const QString& Name : TWipeTagsLogic::FieldNames(Kind)) {
    // Naming the list as parent appends the item and makes the list its owner.
    auto* Item = new QListWidgetItem(Name, CheckListBox);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    Item->setCheckState(Qt::Unchecked);
  }
  AllButton = button("AllButton", QStringLiteral("Select &All"), this);
  NoneButton = button("NoneButton", QStringLiteral("Select &None"), this);
  BackButton = button("BackButton", QStringLiteral("<< Back"), this);

  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(AllButton);
  Buttons->addWidget(NoneButton);
  Buttons->addStretch(1);
  Buttons->addWidget(BackButton);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Label1);
  Layout->addWidget(CheckListBox, 1);
  Layout->addLayout(Buttons);

  connect(AllButton, &QPushButton::clicked, this, &TWipeTagFieldFrame::AllButtonClick);
  connect(NoneButton, &QPushButton::clicked, this, &TWipeTagFieldFrame::NoneButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &TWipeTagFieldFrame::BackButtonClick);
}

QStringList TWipeTagFieldFrame::CheckedFields() const {
  QStringList Fields;
  for (int i = 0; i < CheckListBox->count(); ++i)
    if (CheckListBox->item(i)->checkState() == Qt::Checked) Fields << CheckListBox->item(i)->text();
  return Fields;
}

// Compares counts: with the seven ID3v1 fields, seven marks give true and six give false.
bool TWipeTagFieldFrame::AllChecked() const { return CheckedFields().size() == CheckListBox->count(); }

// The marks are reported even when the kind's own box is off; keepKind ignores them in that case.
TWipeTagChoice TWipeTagFieldFrame::Choice(bool KindChecked) const {
  return TWipeTagChoice{KindChecked, CheckedFields(), AllChecked()};
}

void TWipeTagFieldFrame::CheckEvery(bool Checked) {
  for (int i = 0; i < CheckListBox->count(); ++i)
    CheckListBox->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TWipeTagFieldFrame::AllButtonClick() { CheckEvery(true); }
void TWipeTagFieldFrame::NoneButtonClick() { CheckEvery(false); }

void TWipeTagFieldFrame::BackButtonClick() {
  // The pointer is null until SetOKButton is called. Hiding leaves the check marks in place, so
  // they show again on the next visit and Choice can still read them.
  if (OKButton_) OKButton_->setEnabled(true);
  hide();
}
