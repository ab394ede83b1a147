/*
 * Builds the dialog in the constructor and from then on runs on signals. Any edit in either field
 * goes to ChangeHandler, which decides whether OK can be pressed, and the browse button goes to
 * SpeedButton1Click, which writes the chosen folder into PathEdit and so reaches ChangeHandler
 * too. The dialog stores nothing itself: after it is accepted the result is the text of the two
 * fields.
 */
#include "mainwindow/AddEditShortcutToolBaseFormUnit.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "controls/KZRFolderDialog.h"
#include "controls/KZRSpeedButton.h"
#include "core/FirstInstance.h"

TAddEditShortcutToolBaseForm::TAddEditShortcutToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("AddEditShortcutToolBaseForm"));
  setWindowTitle(QStringLiteral("Shortcuts"));
  ToolNameLabel->setText(QStringLiteral("Edit the shortcut properties"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  auto* nameLabel = new QLabel(QStringLiteral("&Display Name:"), content);
  DisplayNameEdit = new QLineEdit(content);
  DisplayNameEdit->setObjectName(QStringLiteral("DisplayNameEdit"));
  nameLabel->setBuddy(DisplayNameEdit);
  auto* pathLabel = new QLabel(QStringLiteral("&Path:"), content);
  PathEdit = new QLineEdit(content);
  PathEdit->setObjectName(QStringLiteral("PathEdit"));
  pathLabel->setBuddy(PathEdit);
  KZRSpeedButton1 = new TKZRSpeedButton(content);
  KZRSpeedButton1->setObjectName(QStringLiteral("KZRSpeedButton1"));
  KZRSpeedButton1->SetCaption(QStringLiteral("..."));
  KZRSpeedButton1->setFixedSize(22, 22);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(DisplayNameEdit, 0, 1, 1, 2);
  grid->addWidget(pathLabel, 1, 0);
  grid->addWidget(PathEdit, 1, 1);
  grid->addWidget(KZRSpeedButton1, 1, 2);
  AddToolContent(content);

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(DisplayNameEdit, &QLineEdit::textChanged, this, &TAddEditShortcutToolBaseForm::ChangeHandler);
  connect(PathEdit, &QLineEdit::textChanged, this, &TAddEditShortcutToolBaseForm::ChangeHandler);
  connect(KZRSpeedButton1, &TKZRSpeedButton::OnClick, this, &TAddEditShortcutToolBaseForm::SpeedButton1Click);
  // Setting up the fields emits no textChanged, so the first state of OK is worked out here: both
  // fields start empty and OK starts disabled. It must follow the creation of OKButton.
  ChangeHandler();

  // Registered as the last step, when the fields and buttons that Instance() gives access to
  // exist.
  TFirstInstance<TAddEditShortcutToolBaseForm>::Register(this);
}

TAddEditShortcutToolBaseForm::~TAddEditShortcutToolBaseForm() {
  TFirstInstance<TAddEditShortcutToolBaseForm>::Unregister(this);
}

TAddEditShortcutToolBaseForm* TAddEditShortcutToolBaseForm::Instance() { return TFirstInstance<TAddEditShortcutToolBaseForm>::Get(); }

void TAddEditShortcutToolBaseForm::ChangeHandler() {
  // The text is not trimmed, so a single space counts as filled in.
  OKButton->setEnabled(!DisplayNameEdit->text().isEmpty() && !PathEdit->text().isEmpty());
}

void TAddEditShortcutToolBaseForm::SpeedButton1Click() {
  KZRFolderDialog->SetFolder(PathEdit->text());
  // A cancelled folder dialog leaves the typed path as it was.
  if (!KZRFolderDialog->Execute()) return;
  // The shortcut keeps the folder without a trailing separator (the root stays "/").
  QString folder = KZRFolderDialog->Folder();
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  // "/music/rock//" arrives here as "/music/rock". A text that differs from the old one emits
  // textChanged, which updates OK.
  PathEdit->setText(folder);
}
