/*
 * Builds a small dialog that asks for a folder or a file path, depending on Mode. The caller sets
 * Mode, calls SetupMode for the matching texts, shows the dialog and finds the answer in
 * NewPathEdit. Typing and the browse button both end in that edit, so its textChanged signal is
 * the single place where a path is checked. OK follows that check and accepts the dialog; nothing
 * is stored or renamed here.
 */
#include "library/RemapPathToolBaseFormUnit.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRFolderDialog.h"
#include "core/OpenDialog.h"

TRemapPathToolBaseForm* TRemapPathToolBaseForm::Instance = nullptr;

TRemapPathToolBaseForm::TRemapPathToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  Instance = this;
  setWindowTitle(QStringLiteral("Remap File Paths"));
  ToolNameLabel->setText(QStringLiteral("Select the new path"));

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  Label1 = new QLabel(QStringLiteral("New &Path:"), content);
  Label1->setObjectName(QStringLiteral("Label1"));
  NewPathEdit = new QLineEdit(content);
  NewPathEdit->setObjectName(QStringLiteral("NewPathEdit"));
  Label1->setBuddy(NewPathEdit);
  SpeedButton1 = new QToolButton(content);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  SpeedButton1->setAutoRaise(true);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(NewPathEdit, 1);
  pathRow->addWidget(SpeedButton1);
  TipImage = new QLabel(content);
  TipImage->setObjectName(QStringLiteral("TipImage"));
  TipLabel = new QLabel(QStringLiteral("The selected files path will be change to the path that you selects."), content);
  TipLabel->setObjectName(QStringLiteral("TipLabel"));
  TipLabel->setWordWrap(true);
  auto* tipRow = new QHBoxLayout;
  tipRow->addWidget(TipImage);
  tipRow->addWidget(TipLabel, 1);
  SplitterBevel = new QFrame(content);
  SplitterBevel->setObjectName(QStringLiteral("SplitterBevel"));
  SplitterBevel->setFrameShape(QFrame::HLine);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  // The edit starts empty and textChanged comes only with a change, so the disabled state has to
  // be set by hand here.
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  layout->addWidget(Label1);
  layout->addLayout(pathRow);
  layout->addLayout(tipRow);
  layout->addWidget(SplitterBevel);
  AddToolContent(content);

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  KZRFolderDialog->SetFlags(TKZRFolderDialog::ShowPath);
  KZRFolderDialog->SetNewFolderVisible(false);
  KZRFolderDialog->SetRecurseVisible(false);
  KZRFolderDialog->SetRecurse(false);
  OpenDialog = new TOpenDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->Title = QStringLiteral("Select a file");

  // NewPathEditChange uses OKButton, so this connection waits until the button exists.
  connect(NewPathEdit, &QLineEdit::textChanged, this, &TRemapPathToolBaseForm::NewPathEditChange);
  connect(SpeedButton1, &QToolButton::clicked, this, &TRemapPathToolBaseForm::SpeedButton1Click);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TRemapPathToolBaseForm::~TRemapPathToolBaseForm() {
  // A newer form may have taken over Instance; only the form it still points to clears it.
  if (Instance == this) Instance = nullptr;
}

// Mode 1 hides the tip and the line below it, and mode 0 does not show them again, so a form
// serves one mode for its whole life. Text already in the edit is not checked again here.
void TRemapPathToolBaseForm::SetupMode() {
  if (Mode == 0) {
    ToolNameLabel->setText(QStringLiteral("Remap File Paths"));
    setWindowTitle(QStringLiteral("Select the new path"));
    Label1->setText(QStringLiteral("Path"));
    TipLabel->setText(QStringLiteral("The selected files path will be change to the path that you selects."));
  } else if (Mode == 1) {
    ToolNameLabel->setText(QStringLiteral("Remap File Name"));
    setWindowTitle(QStringLiteral("Select the new filename"));
    Label1->setText(QStringLiteral("Filename"));
    TipLabel->hide();
    TipImage->hide();
    SplitterBevel->hide();
  }
}

void TRemapPathToolBaseForm::NewPathEditChange() {
  // Only an absolute path names one place whatever the program's working folder is.
  const QString text = NewPathEdit->text();
  const QFileInfo info(text);
  const bool absolute = info.isAbsolute();
  // The path must exist and be of the kind the mode wants: in mode 0 an existing /music enables
  // OK, while music (relative) or a path to a file does not. A Mode other than 0 or 1 keeps OK
  // disabled.
  OKButton->setEnabled(absolute && (Mode == 0 ? info.isDir() : Mode == 1 && info.isFile()));
}

void TRemapPathToolBaseForm::SpeedButton1Click() {
  if (Mode == 0) {
    if (!KZRFolderDialog->Execute()) return;
    QString folder = KZRFolderDialog->Folder();
    // A picked /music/new becomes /music/new/, while the root / stays as it is. A typed folder is
    // left as typed, so NewPathEdit may hold either form.
    if (!folder.endsWith(u'/')) folder += u'/';
    NewPathEdit->setText(folder);
  } else if (Mode == 1) {
    // Cancelling leaves the edit as it was. The empty check must come before first(), which needs
    // at least one entry.
    if (!OpenDialog->Execute(this) || OpenDialog->Files.isEmpty()) return;
    NewPathEdit->setText(OpenDialog->Files.first());
  }
}
