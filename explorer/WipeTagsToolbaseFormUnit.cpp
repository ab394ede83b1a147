/*
 * Lets the user choose which tags leave the listed files and carries out the removal when the
 * dialog is accepted. The radio buttons and check boxes govern which controls are enabled, three
 * overlaid frames hold the field choices, and Choice gathers it all into one TWipeTagsChoice. OK
 * and Cancel both arrive in done, which starts Run before the base class closes the dialog. Run
 * takes the files in order through one shared handler and tag object and collects the names of
 * those that failed.
 */
#include "explorer/WipeTagsToolbaseFormUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/CacheHandler.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/WipeTagFieldFrames.h"
#include "tags/MP3Object.h"

namespace {
}

TWipeTagsToolbaseForm* TWipeTagsToolbaseForm::Instance = nullptr;

TWipeTagsToolbaseForm::TWipeTagsToolbaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  // The newest dialog takes over the pointer, even from one that still exists.
  Instance = this;
  setWindowTitle(QStringLiteral("Remove Tags"));
  ToolNameLabel->setText(QStringLiteral("Select which tags that should be removed"));

  auto* Content = new QWidget(this);
  auto* Choices = new QWidget(Content);
  auto* ChoiceLayout = new QGridLayout(Choices);
  DeleteAllRadioButton = new QRadioButton(QStringLiteral("&All Tags"), Choices);
  DeleteAllRadioButton->setObjectName(QStringLiteral("DeleteAllRadioButton"));
  DeleteAllRadioButton->setChecked(true);
  DeleteCustomRadioButton = new QRadioButton(QStringLiteral("&Customize"), Choices);
  DeleteCustomRadioButton->setObjectName(QStringLiteral("DeleteCustomRadioButton"));
  ChoiceLayout->addWidget(DeleteAllRadioButton, 0, 0, 1, 2);
  ChoiceLayout->addWidget(DeleteCustomRadioButton, 1, 0, 1, 2);

  // Holds the addresses of the member pointers, so that the loop below can create the widgets of
  // each kind and store them in the members.
  struct KindRow {
    QCheckBox** Box;
    const char* BoxName;
    const char* Caption;
    QPushButton** Button;
    const char* ButtonName;
  };
  const KindRow Rows[] = {
      {&ID31CheckBox, "ID31CheckBox", "ID3 v1.0/1.1", &CustID31Button, "CustID31Button"},
      {&ID32CheckBox, "ID32CheckBox", "ID3 v2.3/2.4", &CustID32Button, "CustID32Button"},
      {&L32CheckBox, "L32CheckBox", "Lyrics 3 v2.0", &CustL32Button, "CustL32Button"},
  };
  // Rows 0 and 1 hold the radio buttons, so the three kinds take rows 2, 3 and 4.
  int Row = 2;
  // The boxes and buttons start disabled to agree with "&All Tags", which is checked at the start.
  for (const KindRow& R : Rows) {
    *R.Box = new QCheckBox(QString::fromLatin1(R.Caption), Choices);
    (*R.Box)->setObjectName(QString::fromLatin1(R.BoxName));
    (*R.Box)->setEnabled(false);
    *R.Button = new QPushButton(QStringLiteral("Customize >>"), Choices);
    (*R.Button)->setObjectName(QString::fromLatin1(R.ButtonName));
    (*R.Button)->setEnabled(false);
    ChoiceLayout->addWidget(*R.Box, Row, 0);
    ChoiceLayout->addWidget(*R.Button, Row, 1);
    ++Row;
  }
  // Row is now 5, an empty row that takes the spare height and keeps the choices together at the
  // top.
  ChoiceLayout->setRowStretch(Row, 1);

  WipeTagID31Frame1 = new TWipeTagID31Frame(Content);
  WipeTagID31Frame1->setObjectName(QStringLiteral("WipeTagID31Frame1"));
  WipeTagID32Frame1 = new TWipeTagID32Frame(Content);
  WipeTagID32Frame1->setObjectName(QStringLiteral("WipeTagID32Frame1"));
  WipeTagL32Frame1 = new TWipeTagL32Frame(Content);
  WipeTagL32Frame1->setObjectName(QStringLiteral("WipeTagL32Frame1"));
  // The field frames lie over the choices, in one cell.
  auto* Overlay = new QGridLayout(Content);
  Overlay->addWidget(Choices, 0, 0);
  for (TWipeTagFieldFrame* Frame : {static_cast<TWipeTagFieldFrame*>(WipeTagID31Frame1),
                                    static_cast<TWipeTagFieldFrame*>(WipeTagID32Frame1),
                                    static_cast<TWipeTagFieldFrame*>(WipeTagL32Frame1)}) {
    Overlay->addWidget(Frame, 0, 0);
    Frame->hide();
  }
  AddToolContent(Content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  // The frames are built before the OK button exists, so they get it here. Without it, "<< Back"
  // could not turn OK on again after ShowFrame.
  WipeTagID31Frame1->SetOKButton(OKButton);
  WipeTagID32Frame1->SetOKButton(OKButton);
  WipeTagL32Frame1->SetOKButton(OKButton);

  // clicked is not emitted by setChecked. Code that changes a radio button or check box itself
  // must also call the matching handler to keep the enabled states right.
  connect(DeleteAllRadioButton, &QRadioButton::clicked, this, &TWipeTagsToolbaseForm::DeleteAllRadioButtonClick);
  connect(DeleteCustomRadioButton, &QRadioButton::clicked, this,
          &TWipeTagsToolbaseForm::DeleteCustomRadioButtonClick);
  connect(ID31CheckBox, &QCheckBox::clicked, this, &TWipeTagsToolbaseForm::ID31CheckBoxClick);
  connect(ID32CheckBox, &QCheckBox::clicked, this, &TWipeTagsToolbaseForm::ID32CheckBoxClick);
  connect(L32CheckBox, &QCheckBox::clicked, this, &TWipeTagsToolbaseForm::L32CheckBoxClick);
  connect(CustID31Button, &QPushButton::clicked, this, &TWipeTagsToolbaseForm::CustID31ButtonClick);
  connect(CustID32Button, &QPushButton::clicked, this, &TWipeTagsToolbaseForm::CustID32ButtonClick);
  connect(CustL32Button, &QPushButton::clicked, this, &TWipeTagsToolbaseForm::CustL32ButtonClick);
  // accept and reject both call the virtual done, so the removal hangs on the result code and not
  // on a click handler.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TWipeTagsToolbaseForm::~TWipeTagsToolbaseForm() {
  // A later dialog may have taken the pointer over, and then it must stay set.
  if (Instance == this) Instance = nullptr;
}

// Only the enabled states change. The check marks stay, so going back to "&Customize" brings the
// earlier choice back.
void TWipeTagsToolbaseForm::DeleteAllRadioButtonClick() {
  for (QWidget* W : std::initializer_list<QWidget*>{ID31CheckBox, ID32CheckBox, L32CheckBox, CustID31Button,
                                                     CustID32Button, CustL32Button})
    W->setEnabled(false);
}

void TWipeTagsToolbaseForm::DeleteCustomRadioButtonClick() {
  ID31CheckBox->setEnabled(true);
  ID32CheckBox->setEnabled(true);
  L32CheckBox->setEnabled(true);
  // The click handlers are called directly so that each button follows the mark its box already
  // has: a box checked earlier gets its button back, an unchecked one does not.
  ID31CheckBoxClick();
  ID32CheckBoxClick();
  L32CheckBoxClick();
}

void TWipeTagsToolbaseForm::ID31CheckBoxClick() { CustID31Button->setEnabled(ID31CheckBox->isChecked()); }
void TWipeTagsToolbaseForm::ID32CheckBoxClick() { CustID32Button->setEnabled(ID32CheckBox->isChecked()); }
void TWipeTagsToolbaseForm::L32CheckBoxClick() { CustL32Button->setEnabled(L32CheckBox->isChecked()); }

void TWipeTagsToolbaseForm::CustID31ButtonClick() { ShowFrame(WipeTagID31Frame1); }
void TWipeTagsToolbaseForm::CustID32ButtonClick() { ShowFrame(WipeTagID32Frame1); }
void TWipeTagsToolbaseForm::CustL32ButtonClick() { ShowFrame(WipeTagL32Frame1); }

// OK is off while a field list covers the choices, and the frame's BackButtonClick turns it on
// again. The frame is raised because all three share one layout cell with the choices.
void TWipeTagsToolbaseForm::ShowFrame(TWipeTagFieldFrame* Frame) {
  OKButton->setEnabled(false);
  Frame->raise();
  Frame->show();
}

// Reads the widgets anew at each call. The three kinds are filled in even under "&All Tags";
// NothingChosen and WipeFile look at DeleteAll first, so they have no effect then.
TWipeTagsChoice TWipeTagsToolbaseForm::Choice() const {
  TWipeTagsChoice C;
  C.DeleteAll = DeleteAllRadioButton->isChecked();
  C.ID31 = WipeTagID31Frame1->Choice(ID31CheckBox->isChecked());
  C.ID32 = WipeTagID32Frame1->Choice(ID32CheckBox->isChecked());
  C.L32 = WipeTagL32Frame1->Choice(L32CheckBox->isChecked());
  return C;
}

// The removal runs before the base class is called, so the dialog is still open meanwhile. Failed
// files do not change the result: it stays Accepted, and their names are in Failed_. Any other
// result skips the run.
void TWipeTagsToolbaseForm::done(int Result) {
  if (Result == QDialog::Accepted) {
    // "&Customize" without a tag kind: nothing to do, and the caller is told Cancel.
    if (Choice().NothingChosen())
      Result = QDialog::Rejected;
    else
      Run();
  }
  TToolBaseForm::done(Result);
}

void TWipeTagsToolbaseForm::Run() {
  // Names from an earlier run must not mix with those of this one.
  Failed_.clear();
  // Read once before the loop, so that every file is treated by the same choice.
  const TWipeTagsChoice C = Choice();
  TCacheHandler Handler(MainForm_);
  // Without a main form the first argument is false. One object serves the whole run, which works
  // because WipeFile clears it before each load.
  TMP3Object Object(MainForm_ && MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
  WaitCursor Cursor;
  ProgressScope Progress(MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr, ProgressKind::RemovingTags, int(Files_.size()));
  for (int i = 0; i < Files_.size(); ++i) {
    // A file that fails has been reported by the audio file object; the run goes on.
    if (!TWipeTagsLogic::WipeFile(Handler, Object, Files_[i], C)) Failed_ << Files_[i];
    // Comes after the file is handled and counts failed files too; for three files the indexes are
    // 0, 1 and 2.
    Progress.Update(i, Files_[i]);
  }
}
