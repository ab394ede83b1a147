/*
 * Lets the user pair audio files with stored tag files and imports the pairs on OK. AddFile
 * collects the paths, then FillFileList turns them into rows in the same order. A browse button
 * writes the chosen path into the current row through ChooseStoredFile, and the rows, not the
 * edits, are what done() reads. There each row is matched to its path in Files_ by index alone, so
 * the rows must keep the order of Files_. The caller sets MakeCacheHandler before OK, or nothing
 * is imported.
 */
#include "explorer/ImportTagsToolBaseFormUnit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "core/CacheHandler.h"
#include "core/FirstInstance.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "explorer/StoredTagFiles.h"
#include "platform/dialogs.h"

namespace {

// Columns of the file list: the audio file, then its stored ID3v1 and ID3v2 files.
constexpr int kID31Column = 1;
constexpr int kID32Column = 2;

TKZRSpeedButton* browseButton(const QString& Name, QWidget* Parent) {
  auto* Button = new TKZRSpeedButton(Parent);
  Button->setObjectName(Name);
  Button->SetCaption(QStringLiteral("..."));
  Button->setFixedSize(22, 22);
  return Button;
}
}  // namespace

TImportTagsToolBaseForm::TImportTagsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ImportTagsToolBaseForm"));
  setWindowTitle(QStringLiteral("Import Tags"));
  ToolNameLabel->setText(QStringLiteral("Import Stored Tags To Existing Files"));

  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  FileListView = new QTreeWidget(Content);
  FileListView->setObjectName(QStringLiteral("FileListView"));
  FileListView->setRootIsDecorated(false);
  FileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FileListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FileListView->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("ID3 v1"), QStringLiteral("ID3 v2")});
  FileListView->header()->setSectionsClickable(false);
  FileListView->setColumnWidth(0, 250);
  FileListView->setColumnWidth(kID31Column, 150);
  FileListView->setColumnWidth(kID32Column, 150);
  Layout->addWidget(FileListView, 1);

  auto* Grid = new QGridLayout;
  ID31Label = new QLabel(QStringLiteral("ID3 v&1 File:"), Content);
  ID31Edit = new QLineEdit(Content);
  ID31Edit->setObjectName(QStringLiteral("ID31Edit"));
  // Read-only because text typed here would not reach the row; ChooseStoredFile updates the edit
  // and the row together.
  ID31Edit->setReadOnly(true);
  // The buddy makes the label's mnemonic, Alt+1, move the focus to this edit.
  ID31Label->setBuddy(ID31Edit);
  SpeedButton1 = browseButton(QStringLiteral("SpeedButton1"), Content);
  ID32Label = new QLabel(QStringLiteral("ID3 v&2 File:"), Content);
  ID32Edit = new QLineEdit(Content);
  ID32Edit->setObjectName(QStringLiteral("ID32Edit"));
  ID32Edit->setReadOnly(true);
  ID32Label->setBuddy(ID32Edit);
  SpeedButton2 = browseButton(QStringLiteral("SpeedButton2"), Content);
  Grid->addWidget(ID31Label, 0, 0);
  Grid->addWidget(ID31Edit, 0, 1);
  Grid->addWidget(SpeedButton1, 0, 2);
  Grid->addWidget(ID32Label, 1, 0);
  Grid->addWidget(ID32Edit, 1, 1);
  Grid->addWidget(SpeedButton2, 1, 2);
  Layout->addLayout(Grid);
  AddToolContent(Content);

  // A false result leaves the row and its edit as they were.
  ChooseFile = [this](const QString& Filter, QString& FileName) {
    return platform::dialogs().OpenFileName(QStringLiteral("Open"), Filter, FileName);
  };

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(FileListView, &QTreeWidget::itemSelectionChanged, this, &TImportTagsToolBaseForm::FileListViewSelectItem);
  connect(SpeedButton1, &TKZRSpeedButton::OnClick, this, &TImportTagsToolBaseForm::SpeedButton1Click);
  connect(SpeedButton2, &TKZRSpeedButton::OnClick, this, &TImportTagsToolBaseForm::SpeedButton2Click);
  // Nothing is selected yet, so this disables the edits, labels and browse buttons; it needs all
  // of them to exist.
  FileListViewSelectItem();

  TFirstInstance<TImportTagsToolBaseForm>::Register(this);
}

TImportTagsToolBaseForm::~TImportTagsToolBaseForm() {
  TFirstInstance<TImportTagsToolBaseForm>::Unregister(this);
}

TImportTagsToolBaseForm* TImportTagsToolBaseForm::Instance() { return TFirstInstance<TImportTagsToolBaseForm>::Get(); }

// Adds to the rows already there, so it is called once, after the last AddFile.
void TImportTagsToolBaseForm::FillFileList() {
  for (const QString& File : Files_) new QTreeWidgetItem(FileListView, {File, QString(), QString()});
}

void TImportTagsToolBaseForm::FileListViewSelectItem() {
  QTreeWidgetItem* Item = FileListView->currentItem();
  // An item can stay current after it is deselected, so being current is not enough.
  const bool Selected = Item && Item->isSelected();
  // The casts give the braced list a single element type, which the range-based loop needs to
  // deduce it.
  for (QWidget* Control : {static_cast<QWidget*>(ID31Label), static_cast<QWidget*>(ID32Label),
                           static_cast<QWidget*>(ID31Edit), static_cast<QWidget*>(ID32Edit),
                           static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2)})
    Control->setEnabled(Selected);
  if (!Selected) return;
  ID31Edit->setText(Item->text(kID31Column));
  ID32Edit->setText(Item->text(kID32Column));
}

void TImportTagsToolBaseForm::ChooseStoredFile(const QString& Filter, QLineEdit* Edit, int Column) {
  QTreeWidgetItem* Item = FileListView->currentItem();
  QString FileName;
  // Checked from left to right: without a current row no dialog opens, and an empty ChooseFile is
  // not called, which would throw.
  if (!Item || !ChooseFile || !ChooseFile(Filter, FileName)) return;
  Edit->setText(FileName);
  Item->setText(Column, FileName);
}

void TImportTagsToolBaseForm::SpeedButton1Click() {
  ChooseStoredFile(QStringLiteral("ID3 v1 tag files|*.TG1"), ID31Edit, kID31Column);
}

void TImportTagsToolBaseForm::SpeedButton2Click() {
  ChooseStoredFile(QStringLiteral("ID3 v2 tag files|*.TG2"), ID32Edit, kID32Column);
}

// Both accept() and reject() end here. The import runs before the base class closes the dialog, so
// the rows can still be read; on Cancel, Committed keeps its earlier content.
void TImportTagsToolBaseForm::done(int Result) {
  if (Result == QDialog::Accepted && MakeCacheHandler) {
    std::vector<TStoredTagImport> Rows;
    // Bounded by both counts, so that neither topLevelItem(i) nor Files_[i] is asked for an index
    // it lacks.
    for (int i = 0; i < FileListView->topLevelItemCount() && i < Files_.size(); ++i) {
      const QTreeWidgetItem* Item = FileListView->topLevelItem(i);
      // A file with no stored file chosen is passed on too, with empty names, so that an index in
      // Rows is also the index of the list row.
      Rows.push_back({Files_[i], Item->text(kID31Column), Item->text(kID32Column)});
    }
    // Declared before the handler, so it is destroyed after it, and it outlives the callback that
    // holds a reference to it.
    ProgressScope Progress(GeneralDataModule, ProgressKind::SavingTags, int(Rows.size()));
    const std::unique_ptr<TCacheHandler> Handler = MakeCacheHandler();
    Committed = ImportStoredTags(Rows, *Handler,
                                 [&Progress](int Index, const QString& FileName) { Progress.Update(Index, FileName); });
  }
  TToolBaseForm::done(Result);
}
