/*
 * Edits a column layout inside a TKZRDragTree: one row for each column, with its check mark, width
 * and alignment held as the row's own data. The store and the layout key are handed to the tree,
 * which loads its rows when it is first shown and saves them in accept(). The width and alignment
 * editors below the tree mirror the selected row and write back to it. The updating_ flag marks
 * changes made by the form, so that the slots they set off do not take them for the user's.
 * KeepOneColumn is the common end of the ways to uncheck the last column.
 */
#include "mainwindow/SelectColumnsToolBaseFormUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/KZRDragTree.h"
#include "controls/KZRFlatSpinEdit.h"
#include "core/FirstInstance.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}
}  // namespace

QString TSelectColumnsToolBaseForm::AtLeastOneColumnText() {
  return QStringLiteral("You will need to have at least one column visible.\r\rThe first column will be auto selected");
}

TSelectColumnsToolBaseForm::TSelectColumnsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("SelectColumnsToolBaseForm"));
  setWindowTitle(QStringLiteral("Configure Columns"));
  ToolNameLabel->setText(QStringLiteral("Adjust visibility, width and alignment of the columns"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  KZRDragTree1 = new TKZRDragTree(content);
  KZRDragTree1->setObjectName(QStringLiteral("KZRDragTree1"));
  KZRDragTree1->setHeaderLabels({QString(), QStringLiteral("Column"), QStringLiteral("Width"), QStringLiteral("Align")});
  KZRDragTree1->header()->resizeSection(TKZRDragTree::colCheck, 20);
  KZRDragTree1->header()->resizeSection(TKZRDragTree::colName, 170);
  KZRDragTree1->header()->resizeSection(TKZRDragTree::colWidth, 75);
  KZRDragTree1->header()->resizeSection(TKZRDragTree::colAlign, 75);
  // Wide enough for its four columns without a horizontal scroll bar.
  KZRDragTree1->setMinimumWidth(20 + 170 + 75 + 75 + 2 * KZRDragTree1->frameWidth() +
                                KZRDragTree1->verticalScrollBar()->sizeHint().width());
  // The tree covers rows 0 to 5 of the first column. The buttons take rows 0 to 3 beside it, and
  // the stretch in row 4 keeps them at the top; the two editor rows follow in 6 and 7, across both
  // columns.
  grid->addWidget(KZRDragTree1, 0, 0, 6, 1);

  Button1 = button(content, QStringLiteral("Button1"), QStringLiteral("&All"));
  Button3 = button(content, QStringLiteral("Button3"), QStringLiteral("&None"));
  Button4 = button(content, QStringLiteral("Button4"), QStringLiteral("Move &Up"));
  Button5 = button(content, QStringLiteral("Button5"), QStringLiteral("Move &Down"));
  grid->addWidget(Button1, 0, 1);
  grid->addWidget(Button3, 1, 1);
  grid->addWidget(Button4, 2, 1);
  grid->addWidget(Button5, 3, 1);
  grid->setRowStretch(4, 1);

  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(new QLabel(QStringLiteral("The selected column should be"), content));
  WidthSpin = new TKZRFlatSpinEdit(content);
  WidthSpin->setObjectName(QStringLiteral("WidthSpin"));
  WidthSpin->SetMinValue(0);
  WidthSpin->SetMaxValue(2000);
  WidthSpin->setFixedWidth(60);
  widthRow->addWidget(WidthSpin);
  widthRow->addWidget(new QLabel(QStringLiteral("pixels wide."), content));
  widthRow->addStretch(1);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(new QLabel(QStringLiteral("The selected column should be "), content));
  AlignComboBox = new QComboBox(content);
  AlignComboBox->setObjectName(QStringLiteral("AlignComboBox"));
  AlignComboBox->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  alignRow->addWidget(AlignComboBox);
  alignRow->addWidget(new QLabel(QStringLiteral("aligned."), content));
  alignRow->addStretch(1);
  grid->addLayout(widthRow, 6, 0, 1, 2);
  grid->addLayout(alignRow, 7, 0, 1, 2);
  // No row is selected yet, so there is nothing to edit; KZRDragTree11Change enables both editors
  // once there is.
  WidthSpin->setEnabled(false);
  AlignComboBox->setEnabled(false);
  AddToolContent(content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));

  connect(OKButton, &QPushButton::clicked, this, &TSelectColumnsToolBaseForm::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, &TSelectColumnsToolBaseForm::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TSelectColumnsToolBaseForm::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TSelectColumnsToolBaseForm::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TSelectColumnsToolBaseForm::Button5Click);
  // Lets eventFilter see the tree's first Show event, which is what loads the columns.
  KZRDragTree1->installEventFilter(this);
  connect(KZRDragTree1, &QTreeWidget::itemSelectionChanged, this, &TSelectColumnsToolBaseForm::KZRDragTree11Change);
  // itemChanged also comes when the two editors write a width or an alignment into a row, so only
  // changes in the check column are passed on.
  connect(KZRDragTree1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    if (column == TKZRDragTree::colCheck) KZRDragTree1Checked();
  });
  connect(WidthSpin, &QLineEdit::textChanged, this, &TSelectColumnsToolBaseForm::WidthSpinChange);
  connect(AlignComboBox, &QComboBox::currentIndexChanged, this, &TSelectColumnsToolBaseForm::AlignComboBoxChange);

  TFirstInstance<TSelectColumnsToolBaseForm>::Register(this);
}

TSelectColumnsToolBaseForm::~TSelectColumnsToolBaseForm() {
  // The rows go before the form does, with no change handler left to run.
  updating_ = true;
  KZRDragTree1->clear();
  TFirstInstance<TSelectColumnsToolBaseForm>::Unregister(this);
}

TSelectColumnsToolBaseForm* TSelectColumnsToolBaseForm::Instance() { return TFirstInstance<TSelectColumnsToolBaseForm>::Get(); }

void TSelectColumnsToolBaseForm::InitializeTool() {
  // Without a standard data module the store given through SetStore stays in use.
  if (StandardModule()) SetStore(StandardModule()->RegVantor);
}

void TSelectColumnsToolBaseForm::SetStore(IKZRColumnLayoutStore* Store) { KZRDragTree1->SetStore(Store); }

// The key has to be set before the tree is first shown, because the columns are loaded at that
// moment.
void TSelectColumnsToolBaseForm::SetLayoutKey(const QString& Key) {
  layoutKey_ = Key;
  KZRDragTree1->SetRegKey(Key);
}

bool TSelectColumnsToolBaseForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The chooser loads its layout when first shown; rows that appear while it loads are no
  // check changes of the user's.
  if (Watched == KZRDragTree1 && Event->type() == QEvent::Show && KZRDragTree1->topLevelItemCount() == 0) {
    // The test for an empty tree keeps a later Show, such as after the dialog was hidden, from
    // loading again over edits that are not saved yet.
    updating_ = true;
    KZRDragTree1->LoadColumns();
    updating_ = false;
  }
  return TToolBaseForm::eventFilter(Watched, Event);
}

void TSelectColumnsToolBaseForm::accept() {
  try {
    KZRDragTree1->SaveColumns();
  } catch (const platform::RegistryError& e) {
    platform::dialogs().MessageDlg(e.message(), platform::MsgType::Error, platform::MsgButton::OK);
    // Leaves the dialog open with its rows untouched after a failed save, so the user can try
    // again or cancel.
    return;
  }
  QDialog::accept();
}

// Copies the selected row into the editors, or disables them when nothing is selected. A row with
// width 120 and alignment Right gives the text 120 and index 2. The flag is needed because both
// setters fire the editors' change slots, which would write into the row while it is being read.
void TSelectColumnsToolBaseForm::KZRDragTree11Change() {
  QTreeWidgetItem* item = KZRDragTree1->currentItem();
  const bool selected = item && item->isSelected();
  WidthSpin->setEnabled(selected);
  AlignComboBox->setEnabled(selected);
  if (!selected) return;
  updating_ = true;
  WidthSpin->setText(item->text(TKZRDragTree::colWidth));
  // findText gives -1 for a text that is not in the list, which leaves the combo box without a
  // selection.
  AlignComboBox->setCurrentIndex(AlignComboBox->findText(item->text(TKZRDragTree::colAlign)));
  updating_ = false;
}

void TSelectColumnsToolBaseForm::WidthSpinChange() {
  QTreeWidgetItem* item = KZRDragTree1->currentItem();
  if (updating_ || !item || !item->isSelected()) return;
  // Follows every change of the text, so the row is already up to date when accept() saves, with
  // no separate step to apply the editors.
  item->setText(TKZRDragTree::colWidth, WidthSpin->text());
}

void TSelectColumnsToolBaseForm::AlignComboBoxChange() {
  QTreeWidgetItem* item = KZRDragTree1->currentItem();
  // An index of -1 means no alignment is chosen, and the row then keeps the one it has.
  if (updating_ || !item || !item->isSelected() || AlignComboBox->currentIndex() < 0) return;
  item->setText(TKZRDragTree::colAlign, AlignComboBox->currentText());
}

void TSelectColumnsToolBaseForm::Button1Click() { KZRDragTree1->CheckAll(); }

void TSelectColumnsToolBaseForm::Button3Click() {
  // Unchecking row by row would reach KZRDragTree1Checked when the last mark goes and show the
  // message there, and the call below would show it a second time. With the flag set it appears
  // once.
  updating_ = true;
  KZRDragTree1->UncheckAll();
  updating_ = false;
  KeepOneColumn();
}

void TSelectColumnsToolBaseForm::KZRDragTree1Checked() {
  // Acts only when the user has just removed the last check mark; while another column is still
  // checked, the change stands as it is.
  if (updating_ || KZRDragTree1->HasCheckedItems()) return;
  KeepOneColumn();
}

// Tells the user, then checks the top row again. That is the first row in the current order, not
// the first one loaded: if the second column was moved to the top, it is the one that gets
// checked. An empty tree has no row to check, so it returns without a message.
void TSelectColumnsToolBaseForm::KeepOneColumn() {
  if (KZRDragTree1->topLevelItemCount() == 0) return;
  platform::dialogs().MessageDlg(AtLeastOneColumnText(), platform::MsgType::Information, platform::MsgButton::OK);
  updating_ = true;
  KZRDragTree1->topLevelItem(0)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
  updating_ = false;
}

// Brings the topmost selected row into view and stops there; with several rows selected, the lower
// ones may stay outside the visible part.
void TSelectColumnsToolBaseForm::ScrollToSelection() {
  for (int i = 0; i < KZRDragTree1->topLevelItemCount(); ++i)
    if (KZRDragTree1->topLevelItem(i)->isSelected()) {
      KZRDragTree1->scrollToItem(KZRDragTree1->topLevelItem(i));
      return;
    }
}

void TSelectColumnsToolBaseForm::Button4Click() {
  KZRDragTree1->MoveSelectionUp();
  // Scrolling comes after the move, since the row's new position is the one that has to be
  // visible.
  ScrollToSelection();
}

void TSelectColumnsToolBaseForm::Button5Click() {
  KZRDragTree1->MoveSelectionDown();
  ScrollToSelection();
}
