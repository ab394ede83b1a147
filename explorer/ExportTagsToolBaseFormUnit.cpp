/*
 * Lets the user pick tag versions and a destination folder, then exports the stored tags of the
 * files added beforehand. The folder comes from typing or from the chooser, and both end up in the
 * edit, whose text decides whether OK is enabled. The export runs inside done(), between the check
 * of the folder and the base class's closing of the dialog. The caller must therefore set the
 * files, the tag version and the progress target before OK is pressed, and can read the written
 * files afterwards.
 */
#include "explorer/ExportTagsToolBaseFormUnit.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/KZRFolderDialog.h"
#include "controls/KZRSpeedButton.h"
#include "core/FirstInstance.h"
#include "core/ProgressKinds.h"
#include "explorer/StoredTagFiles.h"
#include "core/ProgressScope.h"
#include "platform/dialogs.h"

TExportTagsToolBaseForm::TExportTagsToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ExportTagsToolBaseForm"));
  setWindowTitle(QStringLiteral("Export Tags"));
  ToolNameLabel->setText(QStringLiteral("Select which tags you would like to export"));

  auto* Content = new QWidget(this);
  auto* Grid = new QGridLayout(Content);
  auto* DestLabel = new QLabel(QStringLiteral("&Destination folder:"), Content);
  DestEdit = new QLineEdit(Content);
  DestEdit->setObjectName(QStringLiteral("DestEdit"));
  // The folder is typed or chosen with the button beside it.
  DestLabel->setBuddy(DestEdit);
  SpeedButton1 = new TKZRSpeedButton(Content);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetCaption(QStringLiteral("..."));
  SpeedButton1->setFixedSize(22, 22);
  ID31CheckBox = new QCheckBox(QStringLiteral("Export ID3 v&1 tags"), Content);
  ID31CheckBox->setObjectName(QStringLiteral("ID31CheckBox"));
  ID31CheckBox->setChecked(true);
  ID32CheckBox = new QCheckBox(QStringLiteral("Export ID3 v&2 tags"), Content);
  ID32CheckBox->setObjectName(QStringLiteral("ID32CheckBox"));
  ID32CheckBox->setChecked(true);
  Grid->addWidget(ID31CheckBox, 0, 0, 1, 3);
  Grid->addWidget(ID32CheckBox, 1, 0, 1, 3);
  Grid->addWidget(DestLabel, 2, 0);
  Grid->addWidget(DestEdit, 2, 1);
  Grid->addWidget(SpeedButton1, 2, 2);
  AddToolContent(Content);

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  KZRFolderDialog->SetNewFolderVisible(true);
  KZRFolderDialog->SetFlags(TKZRFolderDialog::OnlyFileSystem | TKZRFolderDialog::ShowPath);
  // Returns false on cancel and leaves Folder untouched. The click handler calls through this
  // member, so a replacement set by the caller takes effect without the folder dialog opening.
  ChooseFolder = [this](QString& Folder) {
    if (!KZRFolderDialog->Execute()) return false;
    Folder = KZRFolderDialog->Folder();
    return true;
  };

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  // The edit starts empty and textChanged fires only on a change, so the disabled state has to be
  // set here.
  OKButton->setEnabled(false);
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButton1, &TKZRSpeedButton::OnClick, this, &TExportTagsToolBaseForm::SpeedButton1Click);
  // Blanks alone do not count as a folder, matching the trimming in done().
  connect(DestEdit, &QLineEdit::textChanged, this,
          [this](const QString& Text) { OKButton->setEnabled(!Text.trimmed().isEmpty()); });

  TFirstInstance<TExportTagsToolBaseForm>::Register(this);
}

TExportTagsToolBaseForm::~TExportTagsToolBaseForm() {
  TFirstInstance<TExportTagsToolBaseForm>::Unregister(this);
}

TExportTagsToolBaseForm* TExportTagsToolBaseForm::Instance() { return TFirstInstance<TExportTagsToolBaseForm>::Get(); }

void TExportTagsToolBaseForm::SpeedButton1Click() {
  QString Folder;
  // A cancelled or empty choice leaves the text already in the edit as it was.
  if (ChooseFolder && ChooseFolder(Folder) && !Folder.isEmpty()) {
    // The chosen folder is shown with one closing slash: "/music/tags" becomes "/music/tags/",
    // while a root "/" stays as it is.
    if (!Folder.endsWith(u'/')) Folder += u'/';
    DestEdit->setText(Folder);
  }
  OKButton->setEnabled(!DestEdit->text().isEmpty());
}

// Both accept() and reject() of QDialog end here, so OK, Cancel and Escape share this path. Only
// an accepted result exports; a rejected one goes straight to the base class and leaves Written
// unchanged.
void TExportTagsToolBaseForm::done(int Result) {
  QString Folder = DestEdit->text().trimmed();
  if (Result == QDialog::Accepted && !Folder.isEmpty()) {
    // A typed folder must be there, named by its whole path: the dialog stays open to mend it.
    if (const QFileInfo Info(Folder); !Info.isAbsolute() || !Info.isDir()) {
      platform::dialogs().MessageDlg(
          QStringLiteral("The folder %1 does not exist.\r\rType its whole path, or choose it with the button beside it.")
              .arg(Folder),
          platform::MsgType::Warning, platform::MsgButton::OK);
      DestEdit->setFocus();
      // Returning before the base class's done() is what keeps the dialog open, with the typed
      // text still in the edit.
      return;
    }
    // A typed folder may lack the slash that the chooser's handler adds, so it is added here as
    // well.
    if (!Folder.endsWith(u'/')) Folder += u'/';
    // Must stay a named local: it has to outlive the export, whose callback refers to it. It ends
    // with this block, before the dialog closes.
    ProgressScope Progress(GeneralDataModule, ProgressKind::SavingTags, int(Files_.size()));
    // Each accepted run replaces the list of an earlier one instead of adding to it.
    Written = ExportStoredTags(Files_, Folder, ID31CheckBox->isChecked(), ID32CheckBox->isChecked(),
                               WriteID3v24,
                               [&Progress](int Index, const QString& FileName) { Progress.Update(Index, FileName); });
  }
  TToolBaseForm::done(Result);
}
