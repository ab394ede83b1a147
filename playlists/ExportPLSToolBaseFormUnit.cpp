/*
 * Asks for the format, name, folder and options of one playlist export, and carries out the export
 * of a stored playlist. ExportStoredPlaylist fills the options from the settings, lets an
 * IExportPlaylistDialog change them, remembers them and writes the file. TExportPLSDialogRunner
 * moves the options into the form with SetOptions and, after OK, out again with GetOptions. Inside
 * the form, shownFolder_ is the folder that counts: the file view, its filter and the target name
 * all follow it, while text typed into the folder box takes effect only through ShowFolder.
 */
#include "playlists/ExportPLSToolBaseFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>

#include "core/FirstInstance.h"
#include "core/PlaylistExportTitles.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/SafeFileName.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/dialogs.h"
#include "playback/PlaylistExportWriter.h"

namespace {

// A type's position is its format number: M3U 0, PLS 1, BPL 2. SetOptions and GetFormatIndex both
// count on this order, and the text is also the file extension.
const QStringList kTypes{QStringLiteral("M3U"), QStringLiteral("PLS"), QStringLiteral("BPL")};

// Folders, and the files the dialog's filter lets through.
class TFileViewFilter : public QSortFilterProxyModel {
 public:
  // The form comes in twice: as the one asked what to show, and as the Qt owner that deletes the
  // filter.
  TFileViewFilter(const TExportPLSToolBaseForm* Form, QObject* Owner) : QSortFilterProxyModel(Owner), form_(Form) {}

 protected:
  // Compares folders as text, so shownFolder_ has to stay in the cleaned form ShowFolder gives it.
  // The answer depends on the form's folder and type, which the proxy cannot watch: whoever
  // changes one must call invalidate().
  bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
    auto* files = static_cast<QFileSystemModel*>(sourceModel());
    const QModelIndex index = files->index(Row, 0, Parent);
    // Only the shown folder's entries are filtered; its ancestors must stay to reach it.
    if (files->filePath(Parent) != form_->ShownFolder()) return true;
    return form_->FileViewShows(files->fileName(index), files->isDir(index));
  }

 private:
  const TExportPLSToolBaseForm* form_;
};
}  // namespace

TExportPLSToolBaseForm::TExportPLSToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("ExportPLSToolBaseForm"));
  setWindowTitle(QStringLiteral("Export Playlist"));
  ToolNameLabel->setText(QStringLiteral("Select the playlist format and a name"));

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  TypeComboBox = new QComboBox(content);
  TypeComboBox->setObjectName(QStringLiteral("TypeComboBox"));
  TypeComboBox->addItems(kTypes);
  FilenameEdit = new QLineEdit(content);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  RelativePathCheckBox = new QCheckBox(QStringLiteral("&Relative Paths"), content);
  RelativePathCheckBox->setObjectName(QStringLiteral("RelativePathCheckBox"));
  ExtendedCheckBox = new QCheckBox(QStringLiteral("&Extended Info"), content);
  ExtendedCheckBox->setObjectName(QStringLiteral("ExtendedCheckBox"));
  SelectionLabel = new QLabel(content);
  SelectionLabel->setObjectName(QStringLiteral("SelectionLabel"));
  SelectionLabel->setWordWrap(true);
  WholeListCheckBox = new QCheckBox(content);
  WholeListCheckBox->setObjectName(QStringLiteral("WholeListCheckBox"));
  // Both stay hidden until SetOptions finds that only part of a list is selected.
  SelectionLabel->setVisible(false);
  WholeListCheckBox->setVisible(false);
  FolderEdit = new QLineEdit(content);
  FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
  FolderUpButton = new QToolButton(content);
  FolderUpButton->setObjectName(QStringLiteral("FolderUpButton"));
  FolderUpButton->setText(QStringLiteral(".."));
  FolderUpButton->setToolTip(QStringLiteral("Up One Level"));
  FileView = new QListView(content);
  FileView->setObjectName(QStringLiteral("FileView"));
  fileModel_ = new QFileSystemModel(this);
  // The ".." entry is left out, as FolderUpButton does its work.
  fileModel_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  filter_ = new TFileViewFilter(this, this);
  filter_->setSourceModel(fileModel_);
  FileView->setModel(filter_);

  auto* typeLabel = new QLabel(QStringLiteral("&List Type:"), content);
  typeLabel->setBuddy(TypeComboBox);
  auto* nameLabel = new QLabel(QStringLiteral("&Filename:"), content);
  nameLabel->setBuddy(FilenameEdit);
  grid->addWidget(typeLabel, 0, 0);
  grid->addWidget(TypeComboBox, 0, 1, 1, 2);
  grid->addWidget(nameLabel, 1, 0);
  grid->addWidget(FilenameEdit, 1, 1, 1, 2);
  grid->addWidget(RelativePathCheckBox, 2, 1);
  grid->addWidget(ExtendedCheckBox, 2, 2);
  grid->addWidget(SelectionLabel, 3, 0, 1, 3);
  grid->addWidget(WholeListCheckBox, 4, 0, 1, 3);
  grid->addWidget(FolderEdit, 5, 0, 1, 2);
  grid->addWidget(FolderUpButton, 5, 2);
  grid->addWidget(FileView, 6, 0, 1, 3);
  AddToolContent(content);

  btnOK = AddBottomButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  btnOK->setDefault(true);
  Cancel = AddBottomButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(TypeComboBox, &QComboBox::currentTextChanged, this, &TExportPLSToolBaseForm::TypeComboBoxChange);
  connect(FilenameEdit, &QLineEdit::textChanged, this, &TExportPLSToolBaseForm::ProceedHandler);
  connect(FolderEdit, &QLineEdit::returnPressed, this, [this] { ShowFolder(FolderEdit->text()); });
  connect(FolderEdit, &QLineEdit::textChanged, this, &TExportPLSToolBaseForm::ProceedHandler);
  connect(FolderUpButton, &QToolButton::clicked, this, [this] {
    QDir folder(shownFolder_);
    // With no folder shown, QDir would stand for the working folder, and the button would go up
    // from there.
    if (!shownFolder_.isEmpty() && folder.cdUp()) ShowFolder(folder.path());
  });
  connect(FileView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) {
    // The view's index belongs to the filter; fileModel_ understands only its own, so it is mapped
    // first.
    const QModelIndex source = filter_->mapToSource(Index);
    if (fileModel_->isDir(source))
      ShowFolder(fileModel_->filePath(source));
    else
      FilenameEdit->setText(QFileInfo(fileModel_->fileName(source)).completeBaseName());
  });
  // Gives targetExtension_ its first value and OK its first state. It must come after filter_ and
  // btnOK are made, since it uses both.
  TypeComboBoxChange();

  TFirstInstance<TExportPLSToolBaseForm>::Register(this);
}

TExportPLSToolBaseForm::~TExportPLSToolBaseForm() {
  TFirstInstance<TExportPLSToolBaseForm>::Unregister(this);
}

TExportPLSToolBaseForm* TExportPLSToolBaseForm::Instance() { return TFirstInstance<TExportPLSToolBaseForm>::Get(); }

// Makes a folder the shown one, or puts the last shown one back into the box when the new one is
// empty or no folder. The order matters: shownFolder_ changes first, because both the box's
// textChanged and the filter read it; the filter is then invalidated before the root is mapped, so
// that the new folder's row is judged by the new rules.
void TExportPLSToolBaseForm::ShowFolder(const QString& Folder) {
  const QString path = QDir::cleanPath(Folder);
  if (Folder.isEmpty() || !QFileInfo(path).isDir()) {
    FolderEdit->setText(shownFolder_);
    return;
  }
  shownFolder_ = path;
  FolderEdit->setText(path);
  const QModelIndex root = fileModel_->setRootPath(path);
  filter_->invalidate();
  FileView->setRootIndex(filter_->mapFromSource(root));
  ProceedHandler();
}

void TExportPLSToolBaseForm::SetFolder(const QString& Folder) {
  // Kept as given, even when ShowFolder refuses it, for GetOptions to fall back on.
  initialFolder_ = Folder;
  ShowFolder(Folder);
}

// The shown folder with one slash at its end: "/music" gives "/music/", and the root "/" stays
// "/". With no folder shown it is empty, not "/", so that callers can tell.
QString TExportPLSToolBaseForm::GetFolder() const {
  if (shownFolder_.isEmpty()) return {};
  return shownFolder_.endsWith(QLatin1Char('/')) ? shownFolder_ : shownFolder_ + QLatin1Char('/');
}

QString TExportPLSToolBaseForm::GetFileName() const {
  // "/music/", "Mix" and "M3U" give "/music/Mix.M3U". The parts are only joined here;
  // ProceedHandler is what refuses a name with a "/" in it.
  return GetFolder() + FilenameEdit->text() + QLatin1Char('.') + TypeComboBox->currentText();
}

int TExportPLSToolBaseForm::GetFormatIndex() const {
  const int index = int(kTypes.indexOf(TypeComboBox->currentText()));
  // A text that is not in kTypes counts as M3U.
  return index < 0 ? 0 : index;
}

void TExportPLSToolBaseForm::SetOptions(const TExportPlaylistOptions& Options) {
  // A format number out of range, as a stored setting may hold, selects the first type.
  TypeComboBox->setCurrentIndex(Options.Format >= 0 && Options.Format < kTypes.size() ? Options.Format : 0);
  RelativePathCheckBox->setChecked(Options.Relative);
  ExtendedCheckBox->setChecked(Options.Extended);
  FilenameEdit->setText(Options.FileName);
  // Said before OK, not found out afterwards: a list with some rows selected exports only
  // those unless the user asks for every row.
  const bool part = Options.ItemCount > 0 && Options.SelectedCount < Options.ItemCount;
  // With 3 of 10 rows selected the two are shown; with 10 of 10, or for an empty list, they are
  // hidden.
  SelectionLabel->setVisible(part);
  WholeListCheckBox->setVisible(part);
  WholeListCheckBox->setChecked(Options.WholeList);
  if (part) {
    SelectionLabel->setText(Options.SelectedCount == 1
                                ? QStringLiteral("Only the selected row of %1 is exported.").arg(Options.ItemCount)
                                : QStringLiteral("Only the %1 selected rows of %2 are exported.")
                                      .arg(Options.SelectedCount)
                                      .arg(Options.ItemCount));
    WholeListCheckBox->setText(QStringLiteral("Export &all %1 rows instead").arg(Options.ItemCount));
  }
  SetFolder(Options.Folder);
  // Needed although ShowFolder calls it too: for a missing folder ShowFolder returns before that
  // call.
  ProceedHandler();
}

TExportPlaylistOptions TExportPLSToolBaseForm::GetOptions() const {
  TExportPlaylistOptions options;
  options.Format = GetFormatIndex();
  options.Relative = RelativePathCheckBox->isChecked();
  options.Extended = ExtendedCheckBox->isChecked();
  // Without a shown folder the one SetFolder was given is returned, so the remembered folder is
  // not replaced by an empty text.
  options.Folder = GetFolder().isEmpty() ? initialFolder_ : GetFolder();
  options.FileName = FilenameEdit->text();
  options.TargetFileName = GetFileName();
  // isHidden() rather than !isVisible(): this is read after exec(), when the closed dialog makes
  // all its children invisible. isHidden() tells only whether SetOptions hid the box itself.
  options.WholeList = !WholeListCheckBox->isHidden() && WholeListCheckBox->isChecked();
  return options;
}

void TExportPLSToolBaseForm::ProceedHandler() {
  // Only greyed for BPL; the tick stays as it was, and GetOptions still returns it.
  RelativePathCheckBox->setEnabled(GetFormatIndex() != TExportPlaylistOptions::BPL);
  // The file goes into the folder shown: a remembered folder that no longer exists shows
  // none, and the file must not land in the working folder instead. A name is one file:
  // separators would put it elsewhere.
  // A folder typed but not yet taken with Enter counts: OK takes it (TakeTypedFolder).
  const QString folder = FolderEdit->text().trimmed().isEmpty() ? GetFolder() : FolderEdit->text();
  const QString name = FilenameEdit->text();
  const bool oneName = !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
  // Whether a typed folder exists is not looked up here. OK is enabled for it, and TakeTypedFolder
  // tells the user if it is missing.
  btnOK->setEnabled(!folder.isEmpty() && !name.isEmpty() && oneName && !TypeComboBox->currentText().isEmpty());
}

void TExportPLSToolBaseForm::TypeComboBoxChange() {
  // Set before the filter is invalidated, since FileViewShows compares with it while the rows are
  // filtered again.
  targetExtension_ = QLatin1Char('.') + TypeComboBox->currentText();
  filter_->invalidate();
  ProceedHandler();
}

bool TExportPLSToolBaseForm::FileViewShows(const QString& FileName, bool IsFolder) const {
  if (IsFolder) return true;
  // Only the last dot counts: "Mix.old.m3u" is shown for ".M3U", while a name without a dot is
  // hidden.
  const int dot = int(FileName.lastIndexOf(QLatin1Char('.')));
  return dot >= 0 && FileName.mid(dot).compare(targetExtension_, Qt::CaseInsensitive) == 0;
}

// Turns the text in the folder box into the shown folder before the target is built; false keeps
// the dialog open. With "/music" shown, "Rock" becomes "/music/Rock" and ".." becomes "/". An
// empty box means the folder already shown, if there is one.
bool TExportPLSToolBaseForm::TakeTypedFolder() {
  const QString typed = FolderEdit->text().trimmed();
  if (typed.isEmpty()) return !shownFolder_.isEmpty();
  // A relative name is a folder inside the one shown, as in the view below the box.
  const QString path = QDir::cleanPath(QDir::isRelativePath(typed) && !shownFolder_.isEmpty()
                                           ? QDir(shownFolder_).filePath(typed)
                                           : typed);
  if (path == shownFolder_) return true;
  // A path still relative here had no shown folder to start from. It is refused, as isDir() would
  // look for it in the working folder.
  if (QDir::isRelativePath(path) || !QFileInfo(path).isDir()) {
    platform::dialogs().MessageDlg(QStringLiteral("The folder\r%1\rdoes not exist.").arg(typed),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return false;
  }
  ShowFolder(path);
  return true;
}

void TExportPLSToolBaseForm::accept() {
  // TakeTypedFolder has to run before GetFileName, which builds the target from the shown folder
  // and not from the box.
  if (!btnOK->isEnabled() || !TakeTypedFolder()) return;
  const QString target = GetFileName();
  if (QFileInfo::exists(target)) {
    switch (platform::dialogs().MessageDlg(
        QStringLiteral("%1\ralready exists.\r\rWould you like to overwrite the file?").arg(target),
        platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No | platform::MsgButton::Cancel)) {
      case platform::MsgButton::Yes:
        break;
      case platform::MsgButton::No:
        // No gives up the export: the dialog closes as with Cancel, and Execute returns false.
        reject();
        return;
      default:
        return;  // the dialog stays open with its fields
    }
  }
  TToolBaseForm::accept();
}

// Options is both input and result, and stays untouched unless the dialog was accepted. The form
// lives until the return, so its fields can still be read after exec().
bool TExportPLSDialogRunner::Execute(TExportPlaylistOptions& Options) {
  TExportPLSToolBaseForm form(owner_);
  form.SetOptions(Options);
  if (form.exec() != QDialog::Accepted) return false;
  Options = form.GetOptions();
  return true;
}

// Returns false when the dialog was cancelled, else what ReportPlaylistSave makes of the write.
// The dialog comes in as an interface, so the steps here do not depend on a window.
bool ExportStoredPlaylist(TStandardDatabaseDataModule& Module, const TPlaylistEx& Playlist,
                          IExportPlaylistDialog& Dialog) {
  TRegVantor& settings = *Module.RegVantor;
  TExportPlaylistOptions options;
  options.Relative = settings.GetPlaylistExportRelative();
  options.Extended = settings.GetPlaylistExportExtended();
  options.Format = settings.GetPlaylistExportFormat();
  options.Folder = settings.GetPlaylistExportLastPath();
  // The playlist's name is offered as one file name in the folder.
  options.FileName = SafeFileComponent(Playlist.DisplayName);
  if (!Dialog.Execute(options)) return false;
  // Remembered as soon as OK is given and before the write, so a failed write does not lose the
  // choices. The user's own choice for extended is kept, not the value worked out below.
  settings.SetPlaylistExportRelative(options.Relative);
  settings.SetPlaylistExportExtended(options.Extended);
  settings.SetPlaylistExportFormat(options.Format);
  settings.SetPlaylistExportLastPath(options.Folder);

  // An M3U file names the playlist's picture in its header line, which only the extended
  // form has.
  const bool extended = options.Extended || (options.Format == TExportPlaylistOptions::M3U && !Playlist.PictureFile.isEmpty());
  // This and the writer are declared outside the block because the report after it needs both.
  bool saved = false;
  std::unique_ptr<TPlaylistIOClass> writer = MakePlaylistWriter(options.Format, extended, options.Relative);
  {
    // Every entry's tags are read for its title, then the file is written: the wait cursor
    // stays until both are through, and goes before what the write met is said.
    const WaitCursor busy;
    FillPlaylistWriter(*writer, Playlist, settings.GetPlaylistExportInfoFormat());
    saved = writer->SaveToFile(options.TargetFileName);
  }
  return ReportPlaylistSave(saved, *writer, options.TargetFileName);
}
