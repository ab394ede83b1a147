/*
 * Shows the wizard's fields as checkable, movable rows and reports whether the wizard may go on.
 * The constructor builds the buttons and the tree, connects them and calls Setup, but rows arrive
 * only with LoadColumns. The tree itself holds the order, checks and selection, so the button
 * handlers change it first and then have the arrow buttons and the wizard's Next state recomputed
 * from it. Templates pass through a modal dialog started by RunModal, and the destructor stores
 * the list.
 */
#include "templates/DTE_FieldListFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QSet>
#include <QVBoxLayout>

#include "controls/KZRDragTree.h"
#include "controls/KZRSpeedButton.h"
#include "core/RegVantor.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "templates/DTE_TemplateAccessorUnit.h"
#include "templates/DTE_TemplateToolFormUnit.h"

namespace {

TKZRSpeedButton* speedButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint) {
  auto* Button = new TKZRSpeedButton(Parent);
  Button->setObjectName(QLatin1String(Name));
  Button->SetCaption(Caption);
  Button->setToolTip(Hint);
  Button->setFixedSize(64, 22);
  return Button;
}

}  // namespace

QString TDTE_FieldListFrame::FieldListKey() {
  return TRegVantor::RootKey() + QStringLiteral("\\Wizards\\Dynamic\\View\\Normal");
}

// RunModal starts as a plain exec() and can be replaced after construction, because the click
// handlers look it up only when they run. The widgets are children of the frame, which deletes
// them with itself.
TDTE_FieldListFrame::TDTE_FieldListFrame(QWidget* AOwner, IDynamicTagEditor* Editor, IKZRColumnLayoutStore* Store)
    : QWidget(AOwner), RunModal([](QDialog& Dialog) { return Dialog.exec(); }), Editor_(Editor), Store_(Store) {
  auto* Layout = new QVBoxLayout(this);
  auto* Buttons = new QHBoxLayout;
  LoadKZRSpeedButton = speedButton(this, "LoadKZRSpeedButton", QStringLiteral("Load"), QStringLiteral("Load template"));
  SaveKZRSpeedButton = speedButton(this, "SaveKZRSpeedButton", QStringLiteral("Save"), QStringLiteral("Save template"));
  AllKZRSpeedButton = speedButton(this, "AllKZRSpeedButton", QStringLiteral("All"), QStringLiteral("Select all"));
  NoneKZRSpeedButton = speedButton(this, "NoneKZRSpeedButton", QStringLiteral("None"), QStringLiteral("Select none"));
  UpKZRSpeedButton = speedButton(this, "UpKZRSpeedButton", QStringLiteral("Up"), QStringLiteral("Move selection up"));
  DownKZRSpeedButton =
      speedButton(this, "DownKZRSpeedButton", QStringLiteral("Down"), QStringLiteral("Move selection down"));
  for (TKZRSpeedButton* b : {LoadKZRSpeedButton, SaveKZRSpeedButton, AllKZRSpeedButton, NoneKZRSpeedButton,
                             UpKZRSpeedButton, DownKZRSpeedButton})
    Buttons->addWidget(b);
  Buttons->addStretch(1);
  Layout->addLayout(Buttons);

  KZRDragTree1 = new TKZRDragTree(this);
  KZRDragTree1->setObjectName(QStringLiteral("KZRDragTree1"));
  KZRDragTree1->setHeaderLabels({QString(), QStringLiteral("Field")});
  // Width and alignment travel with the rows but mean nothing here.
  KZRDragTree1->setColumnHidden(TKZRDragTree::colWidth, true);
  KZRDragTree1->setColumnHidden(TKZRDragTree::colAlign, true);
  KZRDragTree1->setColumnWidth(TKZRDragTree::colCheck, 24);
  Layout->addWidget(KZRDragTree1, 1);

  chkSkipStep = new QCheckBox(QStringLiteral("Don't show this dialog next time"), this);
  chkSkipStep->setObjectName(QStringLiteral("chkSkipStep"));
  Layout->addWidget(chkSkipStep);

  // Without rows there is no selection to move. KZRDragTree1Change decides both states again after
  // a load, a move or a change of selection.
  UpKZRSpeedButton->setEnabled(false);
  DownKZRSpeedButton->setEnabled(false);

  connect(LoadKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::LoadKZRSpeedButtonClick);
  connect(SaveKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::SaveKZRSpeedButtonClick);
  connect(AllKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::AllKZRSpeedButtonClick);
  connect(NoneKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::NoneKZRSpeedButtonClick);
  connect(UpKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::UpKZRSpeedButtonClick);
  connect(DownKZRSpeedButton, &TKZRSpeedButton::OnClick, this, &TDTE_FieldListFrame::DownKZRSpeedButtonClick);
  // QTreeWidget emits itemChanged for other item data as well as for check marks, so this handler
  // can run more often than the user clicks. It only recomputes the Next state, so extra calls
  // change nothing.
  connect(KZRDragTree1, &QTreeWidget::itemChanged, this, &TDTE_FieldListFrame::KZRDragTree1Checked);
  connect(KZRDragTree1, &QTreeWidget::itemSelectionChanged, this, &TDTE_FieldListFrame::KZRDragTree1Change);
  Setup();
}

// Saving works here because the child tree is deleted later, by the QWidget base destructor.
TDTE_FieldListFrame::~TDTE_FieldListFrame() { SaveColumns(); }

void TDTE_FieldListFrame::Setup() {
  KZRDragTree1->SetRegKey(FieldListKey());
  KZRDragTree1->SetStore(Store_);
}

// The explicit refresh sets the arrows and Next even if filling the tree leaves the selection
// unchanged and so sends no selection signal.
void TDTE_FieldListFrame::LoadColumns() {
  KZRDragTree1->LoadColumns();
  KZRDragTree1Change();
}

void TDTE_FieldListFrame::SaveColumns() {
  // A list never loaded would write an empty layout over the stored one.
  if (KZRDragTree1->topLevelItemCount() > 0) KZRDragTree1->SaveColumns();
}

// Walks the rows by position, so the result follows the order on screen and not the order of
// checking: with rows A, B, C, checking C and then A gives A, C. The result is empty when nothing
// is checked.
QStringList TDTE_FieldListFrame::CheckedFields() const {
  QStringList Fields;
  for (int i = 0; i < KZRDragTree1->topLevelItemCount(); ++i)
    if (KZRDragTree1->IsItemChecked(i)) Fields << KZRDragTree1->GetItemName(i);
  return Fields;
}

// Passes on both outcomes, so unchecking the last row turns Next off and checking one turns it on
// again. Without an editor nothing is reported.
void TDTE_FieldListFrame::EnableNext() {
  if (Editor_) Editor_->EnableNext(KZRDragTree1->HasCheckedItems());
}

QString TDTE_FieldListFrame::TemplateFolder() const {
  // Read anew each time: the preferences may have moved it.
  try {
    TRegVantor Settings;
    return TRegVantor::AddTrailingBackslash(Settings.GetDTEPath());
  } catch (const platform::RegistryError&) {
    // When the settings cannot be read, the template dialogs are given an empty folder and the
    // exception does not escape from the click handler.
    return {};
  }
}

void TDTE_FieldListFrame::AllKZRSpeedButtonClick() {
  KZRDragTree1->CheckAll();
  EnableNext();
}

void TDTE_FieldListFrame::NoneKZRSpeedButtonClick() {
  KZRDragTree1->UncheckAll();
  EnableNext();
}

// A move changes the row's position but need not change the selection, so the arrows are refreshed
// here without waiting for itemSelectionChanged.
void TDTE_FieldListFrame::UpKZRSpeedButtonClick() {
  KZRDragTree1->MoveSelectionUp();
  KZRDragTree1Change();
}

void TDTE_FieldListFrame::DownKZRSpeedButtonClick() {
  KZRDragTree1->MoveSelectionDown();
  KZRDragTree1Change();
}

void TDTE_FieldListFrame::KZRDragTree1Checked() { EnableNext(); }

// Judges both arrows by the topmost selected row. In a list of 5, index 0 allows only Down, index
// 2 allows both and index 4 allows only Up; with no selection First stays -1 and both are
// disabled.
void TDTE_FieldListFrame::KZRDragTree1Change() {
  int First = -1;
  for (int i = 0; i < KZRDragTree1->topLevelItemCount() && First < 0; ++i)
    if (KZRDragTree1->topLevelItem(i)->isSelected()) First = i;
  if (First >= 0) KZRDragTree1->scrollToItem(KZRDragTree1->topLevelItem(First));
  UpKZRSpeedButton->setEnabled(First > 0);
  DownKZRSpeedButton->setEnabled(First >= 0 && First < KZRDragTree1->topLevelItemCount() - 1);
  EnableNext();
}

void TDTE_FieldListFrame::LoadKZRSpeedButtonClick() {
  TSelectTemplateToolForm Dialog(this, TSelectTemplateToolForm::LoadMode, TemplateFolder());
  if (RunModal(Dialog) != QDialog::Accepted) return;
  const auto Template = ReadDTETemplate(Dialog.GetSelectedFileName());
  // A template that cannot be read or has no options leaves the rows as they were.
  if (!Template || Template->Options.empty()) {
    EnableNext();
    return;
  }
  // The template's rows come first, in its order; the fields it does not name stay in the
  // list, unchecked, so that no field drops out of the stored list.
  QStringList Lines = Template->Lines();
  // Names are compared in lower case, so a template that spells a field differently does not add
  // it twice. With rows Title, Album, Artist and a template naming artist and Title, the lines are
  // artist, Title and then Album=0. The old rows must be collected before LoadFromList refills the
  // tree.
  QSet<QString> Named;
  for (const TDTETemplateOption& o : Template->Options) Named.insert(o.Name.toLower());
  for (int i = 0; i < KZRDragTree1->topLevelItemCount(); ++i)
    if (const QString Name = KZRDragTree1->GetItemName(i); !Named.contains(Name.toLower()))
      Lines << Name + QStringLiteral("=0");
  KZRDragTree1->LoadFromList(Lines);
  KZRDragTree1Change();
}

// Cancelling, or accepting without a file name, writes nothing. Unchecked rows go into the
// template too, with their state, so it keeps the whole order and not just the chosen fields.
void TDTE_FieldListFrame::SaveKZRSpeedButtonClick() {
  TSelectTemplateToolForm Dialog(this, TSelectTemplateToolForm::SaveMode, TemplateFolder());
  if (RunModal(Dialog) != QDialog::Accepted || Dialog.ChosenFileName.isEmpty()) return;
  TDTETemplate Template;
  Template.Description = Dialog.DescriptionEdit->text();
  for (int i = 0; i < KZRDragTree1->topLevelItemCount(); ++i)
    Template.AddOption(KZRDragTree1->GetItemName(i), KZRDragTree1->IsItemChecked(i));
  QString Error;
  platform::SaveNotes Notes;
  // The notes are shown only after a successful save; a failure shows the error text instead.
  if (!SaveDTETemplate(Dialog.ChosenFileName, Template, &Error, &Notes))
    platform::dialogs().MessageDlg(QStringLiteral("The template could not be saved.\r\n") + Error,
                                   platform::MsgType::Error, platform::MsgButton::OK);
  else
    platform::warnSavedFileNotes(Dialog.ChosenFileName, Notes);
}
