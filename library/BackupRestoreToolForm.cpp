/*
 * Builds the window frame that the folder-based tools share and drives its life cycle, leaving the
 * setting and the work itself to three virtual methods. The first show loads the stored folder, OK
 * calls RunTool and closes the window when that returns true, and closing stores the folder again.
 * Shown_ ties loading and saving together: nothing is saved unless the window was shown first.
 */
#include "library/BackupRestoreToolForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/KZRFolderDialog.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"

TBackupRestoreToolForm::TBackupRestoreToolForm(QWidget* AOwner, const QString& EditName, const QString& EditCaption)
    : TToolBaseForm(AOwner) {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  SubHeadingLabel = new QLabel(content);
  SubHeadingLabel->setObjectName(QStringLiteral("SubHeadingLabel"));
  FolderLabel = new QLabel(EditCaption, content);
  FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
  // This path stands until the first show replaces it with the stored folder; without a settings
  // object it stays.
  FolderEdit = new QLineEdit(QStringLiteral("C:\\VT2backup"), content);
  FolderEdit->setObjectName(EditName);
  FolderLabel->setBuddy(FolderEdit);
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), content);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(BrowseButton);
  NoteLabel = new QLabel(content);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  StatusMemo = new QPlainTextEdit(content);
  StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
  StatusMemo->setReadOnly(true);
  StatusMemo->setPlainText(QStringLiteral("Waiting...\n"));
  layout->addWidget(SubHeadingLabel);
  layout->addWidget(FolderLabel);
  layout->addLayout(folderRow);
  layout->addWidget(NoteLabel);
  layout->addWidget(StatusMemo, 1);
  AddToolContent(content);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  KZRFolderDialog->SetFlags(TKZRFolderDialog::ShowPath);
  KZRFolderDialog->SetRecurseVisible(false);
  KZRFolderDialog->SetRecurse(false);

  connect(BrowseButton, &QPushButton::clicked, this, &TBackupRestoreToolForm::BrowseButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TBackupRestoreToolForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Null when there is no standard module, so callers test the result before use.
TRegVantor* TBackupRestoreToolForm::Settings() const {
  return StandardModule() ? StandardModule()->RegVantor : nullptr;
}

void TBackupRestoreToolForm::showEvent(QShowEvent* Event) {
  TToolBaseForm::showEvent(Event);
  // A window hidden and shown again keeps what the user typed, because the setting is loaded on
  // the first show alone.
  if (Shown_) return;
  Shown_ = true;
  if (TRegVantor* settings = Settings()) FolderEdit->setText(ReadFolderSetting(*settings));
}

void TBackupRestoreToolForm::done(int Result) {
  // QDialog's accept and reject both end in done, so the folder is stored after Cancel too. A
  // window that was not shown still holds the constructor's path, which must not replace the
  // stored one.
  if (TRegVantor* settings = Settings(); settings && Shown_) WriteFolderSetting(*settings, FolderEdit->text());
  TToolBaseForm::done(Result);
}

void TBackupRestoreToolForm::BrowseButtonClick() {
  KZRFolderDialog->SetFolder(FolderEdit->text());
  // A cancelled dialog leaves the edit as it was.
  if (KZRFolderDialog->Execute()) FolderEdit->setText(KZRFolderDialog->Folder());
}

void TBackupRestoreToolForm::OKButtonClick() {
  // A run may process events, as a message box does, and a second click must not start another run
  // inside the first. The button comes back before the result is looked at, so a failed run can be
  // repeated.
  OKButton->setEnabled(false);
  const bool Finished = RunTool();
  OKButton->setEnabled(true);
  if (Finished) accept();
}

void TBackupRestoreToolForm::AppendStatus(const QString& Line) { StatusMemo->appendPlainText(Line); }

void TBackupRestoreToolForm::ClearStatus() { StatusMemo->clear(); }
