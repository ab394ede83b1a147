/*
 * Builds the form's fields, its file list and the model objects, and tracks one form through a
 * file-local pointer. The constructor registers the form only when none is registered, Instance()
 * returns it, and the destructor withdraws it.
 */
#include "playback/ExportPLSToolBaseFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>

namespace {
// A plain observer: it never keeps the form alive, so callers of Instance() must expect null.
TExportPLSToolBaseForm* instance = nullptr;
}  // namespace

TExportPLSToolBaseForm::TExportPLSToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ExportPLSToolBaseForm"));
  TypeComboBox = new QComboBox(this);
  FilenameEdit = new QLineEdit(this);
  RelativePathCheckBox = new QCheckBox(this);
  ExtendedCheckBox = new QCheckBox(this);
  FolderEdit = new QLineEdit(this);
  FolderUpButton = new QToolButton(this);
  FileView = new QListView(this);
  // A QListView does not take ownership of a model, so the model and the filter get the form as
  // parent, which deletes them.
  fileModel_ = new QFileSystemModel(this);
  filter_ = new QSortFilterProxyModel(this);
  btnOK = AddBottomButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  Cancel = AddBottomButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
  // First come, first registered: with form A built before form B, Instance() gives A.
  if (!instance) instance = this;
}

TExportPLSToolBaseForm::~TExportPLSToolBaseForm() {
  // Destroying B leaves A registered; destroying A gives null even while B lives, since B is not
  // registered afterwards.
  if (instance == this) instance = nullptr;
}

TExportPLSToolBaseForm* TExportPLSToolBaseForm::Instance() { return instance; }
void TExportPLSToolBaseForm::SetOptions(const TExportPlaylistOptions&) {}
TExportPlaylistOptions TExportPLSToolBaseForm::GetOptions() const { return {}; }
void TExportPLSToolBaseForm::SetFolder(const QString& Folder) { initialFolder_ = Folder; }
QString TExportPLSToolBaseForm::GetFolder() const { return {}; }
QString TExportPLSToolBaseForm::GetFileName() const { return {}; }
int TExportPLSToolBaseForm::GetFormatIndex() const { return 0; }
void TExportPLSToolBaseForm::ProceedHandler() {}
void TExportPLSToolBaseForm::TypeComboBoxChange() {}
bool TExportPLSToolBaseForm::FileViewShows(const QString&, bool) const { return false; }
void TExportPLSToolBaseForm::accept() { TToolBaseForm::accept(); }

bool TExportPLSDialogRunner::Execute(TExportPlaylistOptions&) { return false; }

bool ExportStoredPlaylist(QWidget*, TStandardDatabaseDataModule&, const TPlaylistEx&, IExportPlaylistDialog&) {
  return false;
}
