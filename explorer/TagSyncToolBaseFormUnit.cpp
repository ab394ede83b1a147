/*
 * Lets the user choose direction, overwriting and fields, then runs the synchronisation itself
 * when OK is pressed. Options() turns the controls into the settings for TTagSyncLogic, and
 * btnOKClick takes the files one by one, collecting in Failed_ those that did not succeed. Done_
 * records that a run took place and decides the dialog's result.
 */
#include "explorer/TagSyncToolBaseFormUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/CacheHandler.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/VantorInterfaceUnit.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {
}

TTagSyncToolBaseForm* TTagSyncToolBaseForm::Instance = nullptr;

TTagSyncToolBaseForm::TTagSyncToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  Instance = this;
  setWindowTitle(QStringLiteral("Synchronize Tags"));
  ToolNameLabel->setText(QStringLiteral("Select how the tags should be synchronized"));

  auto* Content = new QWidget(this);
  auto* Layout = new QGridLayout(Content);
  Label1 = new QLabel(QStringLiteral("&Synchronization mode"), Content);
  Label1->setObjectName(QStringLiteral("Label1"));
  cmbSyncMode = new QComboBox(Content);
  cmbSyncMode->setObjectName(QStringLiteral("cmbSyncMode"));
  cmbSyncMode->addItems({QStringLiteral("Copy ID3 v1.x to ID3 v2.x"), QStringLiteral("Copy ID3 v2.x to ID3 v1.x")});
  Label1->setBuddy(cmbSyncMode);
  Label2 = new QLabel(QStringLiteral("&How should Vantor2 handle existing data in the tag?"), Content);
  Label2->setObjectName(QStringLiteral("Label2"));
  cmbExistingTags = new QComboBox(Content);
  cmbExistingTags->setObjectName(QStringLiteral("cmbExistingTags"));
  cmbExistingTags->addItems({QStringLiteral("Leave unchanged"), QStringLiteral("Always overwrite")});
  Label2->setBuddy(cmbExistingTags);
  rbAllTAG = new QRadioButton(QStringLiteral("Copy &all contents from the tag"), Content);
  rbAllTAG->setObjectName(QStringLiteral("rbAllTAG"));
  rbCustomTAG = new QRadioButton(QStringLiteral("Copy &only selected contents"), Content);
  rbCustomTAG->setObjectName(QStringLiteral("rbCustomTAG"));
  clbTAG = new QListWidget(Content);
  clbTAG->setObjectName(QStringLiteral("clbTAG"));
  // The order must be that of TTagSyncField, because Options() copies the check marks by row:
  // Title is 0 and Track is 6.
  for (const char* Name : {"Title", "Artist", "Album", "Year", "Genre", "Comment", "Track"}) {
    auto* Item = new QListWidgetItem(QString::fromLatin1(Name), clbTAG);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    Item->setCheckState(Qt::Unchecked);
  }
  Layout->addWidget(Label1, 0, 0);
  Layout->addWidget(cmbSyncMode, 1, 0);
  Layout->addWidget(Label2, 2, 0);
  Layout->addWidget(cmbExistingTags, 3, 0);
  Layout->addWidget(rbAllTAG, 4, 0);
  Layout->addWidget(rbCustomTAG, 5, 0);
  Layout->addWidget(clbTAG, 6, 0);
  AddToolContent(Content);

  btnOK = AddBottomButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  btnOK->setDefault(true);
  Button1 = AddBottomButton(QStringLiteral("Button1"), QStringLiteral("Cancel"));

  // FormCreate: both lists on their first item, the whole tag copied.
  cmbSyncMode->setCurrentIndex(0);
  cmbExistingTags->setCurrentIndex(0);
  rbAllTAG->setChecked(true);
  // Called by hand because setChecked does not emit clicked. It needs btnOK, so it has to follow
  // the buttons.
  rbAllTAGClick();

  connect(rbAllTAG, &QRadioButton::clicked, this, &TTagSyncToolBaseForm::rbAllTAGClick);
  connect(rbCustomTAG, &QRadioButton::clicked, this, &TTagSyncToolBaseForm::rbCustomTAGClick);
  connect(clbTAG, &QListWidget::itemChanged, this, &TTagSyncToolBaseForm::clbTAGClick);
  connect(btnOK, &QPushButton::clicked, this, &TTagSyncToolBaseForm::btnOKClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

TTagSyncToolBaseForm::~TTagSyncToolBaseForm() {
  if (Instance == this) Instance = nullptr;
}

bool TTagSyncToolBaseForm::AnyFieldChecked() const {
  for (int i = 0; i < clbTAG->count(); ++i)
    if (clbTAG->item(i)->checkState() == Qt::Checked) return true;
  return false;
}

// The check marks stay as they are while the list is disabled, so switching back to selected
// contents finds them again.
void TTagSyncToolBaseForm::rbAllTAGClick() {
  clbTAG->setEnabled(false);
  btnOK->setEnabled(true);
}

void TTagSyncToolBaseForm::rbCustomTAGClick() {
  clbTAG->setEnabled(true);
  // OK may go off at this point: the whole-tag choice allowed it without a mark, a chosen-field
  // copy needs at least one.
  btnOK->setEnabled(AnyFieldChecked());
}

void TTagSyncToolBaseForm::clbTAGClick() {
  // itemChanged also fires for changes made by code. While the whole tag is chosen the marks do
  // not matter, and OK must stay on.
  if (rbCustomTAG->isChecked()) btnOK->setEnabled(AnyFieldChecked());
}

// The list positions are the values themselves: row 0 or 1 of the mode list is Mode, and row 1 of
// the second list means overwrite. The marks are copied even when AllFields is on, where Copies()
// does not look at them. The limit of 7 is the size of Fields.
TTagSyncOptions TTagSyncToolBaseForm::Options() const {
  TTagSyncOptions O;
  O.Mode = cmbSyncMode->currentIndex();
  O.Overwrite = cmbExistingTags->currentIndex() == 1;
  O.AllFields = rbAllTAG->isChecked();
  for (int i = 0; i < clbTAG->count() && i < 7; ++i) O.Fields[i] = clbTAG->item(i)->checkState() == Qt::Checked;
  return O;
}

// Runs the whole batch before the dialog closes. A file that fails is noted and the loop goes on,
// so the dialog can end as accepted with entries in Failed_.
void TTagSyncToolBaseForm::btnOKClick() {
  Failed_.clear();
  const TTagSyncOptions O = Options();
  const QString Folder = TagCacheFolder(MainForm_);
  {
    // Logic keeps a reference to Genres, not a copy, so Genres must be declared first and outlive
    // it.
    TGenreObject Genres;
    TTagSyncLogic Logic(O, Genres);
    TCacheHandler Handler(MainForm_);
    WaitCursor Cursor;
    ProgressScope Progress(MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr, ProgressKind::SynchronizingTags,
                           Files_.GetCount());
    for (int i = 0; i < Files_.GetCount(); ++i) {
      const QString File = Files_.GetFileName(i);
      // Each file gets a fresh object, so no tag of the previous file can carry over. Without a
      // main window the ID3v2.4 option is off.
      TMP3Object Object(MainForm_ && MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
      // Each file's cache files carry its own name of this run: two files of one name in
      // different folders never meet in one cache file.
      if (!Logic.SyncFile(Object, Handler, File, Files_.GetID32FileName(Folder, i), Files_.GetID31FileName(Folder, i)))
        Failed_ << File;
      // Counts failed files too, so the progress reaches the end in any case.
      Progress.Update(i, File);
    }
  }
  // Must be set before accept(), which calls done(), where it is read. The wait cursor and the
  // progress display ended with the block above, before the dialog closes.
  Done_ = true;
  accept();
}

// The result passed in is ignored: once a run has taken place the dialog reports Accepted, even if
// some files failed, and before that Rejected, however it is closed.
void TTagSyncToolBaseForm::done(int Result) {
  TToolBaseForm::done(Done_ ? QDialog::Accepted : QDialog::Rejected);
  (void)Result;
}
