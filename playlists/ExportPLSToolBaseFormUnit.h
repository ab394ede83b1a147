#pragma once
// "Export Playlist": format, folder and name of one exported playlist. The folder view
// shows folders and the files of the chosen type (extension in any case). A folder typed
// into the folder box counts on OK as if Enter had been pressed; one that does not exist
// keeps the dialog open with a message. OK on an existing file asks: Yes replaces it, No
// closes as cancelled, Cancel keeps the dialog. A list's export with only some rows
// selected says so, and offers every row instead.
//
// Users: the playlist manager's export of a stored playlist (ExportStoredPlaylist), and
// the standard data module's export of a list through TExportPLSDialogRunner, which the
// main window sets as TStandardDatabaseDataModule::ExportPlaylistDialog.

#include "core/ToolBaseFormUnit.h"
#include "playback/ExportPlaylistDialog.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QToolButton;
class TPlaylistEx;
class TStandardDatabaseDataModule;

class TExportPLSToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TExportPLSToolBaseForm(QWidget* AOwner = nullptr);
  ~TExportPLSToolBaseForm() override;
  static TExportPLSToolBaseForm* Instance();

  // Presets every control from Options (format, boxes, folder, name).
  void SetOptions(const TExportPlaylistOptions& Options);
  // The controls' choices; TargetFileName is GetFileName().
  TExportPlaylistOptions GetOptions() const;

  void SetFolder(const QString& Folder);
  // The folder shown, with a trailing "/"; empty when none.
  QString GetFolder() const;
  QString GetFileName() const;  // folder + name + "." + type
  int GetFormatIndex() const;   // 0 M3U, 1 PLS, 2 BPL
  QString TargetExtension() const { return targetExtension_; }
  QString ShownFolder() const { return shownFolder_; }  // without a trailing "/"

  void ProceedHandler();
  void TypeComboBoxChange();
  // The file view shows folders and the files whose extension is the type's.
  bool FileViewShows(const QString& FileName, bool IsFolder) const;

  void accept() override;  // the overwrite question

  QComboBox* TypeComboBox;
  QLineEdit* FilenameEdit;
  QCheckBox* RelativePathCheckBox;
  QCheckBox* ExtendedCheckBox;
  QLabel* SelectionLabel;         // what is exported, when only some rows are selected
  QCheckBox* WholeListCheckBox;   // every row of the list instead
  QLineEdit* FolderEdit;       // the folder navigator: the folder shown, editable
  QToolButton* FolderUpButton;
  QListView* FileView;
  QPushButton* btnOK;
  QPushButton* Cancel;

 private:
  void ShowFolder(const QString& Folder);
  // Shows the folder typed into the folder box when it is not the one shown; false, with a
  // message, when it names no folder.
  bool TakeTypedFolder();

  QString targetExtension_ = QStringLiteral(".M3U");
  QString initialFolder_;
  QString shownFolder_;
  QFileSystemModel* fileModel_;
  QSortFilterProxyModel* filter_;
};

// The dialog as the standard data module asks it.
class TExportPLSDialogRunner : public IExportPlaylistDialog {
 public:
  explicit TExportPLSDialogRunner(QWidget* Owner) : owner_(Owner) {}
  bool Execute(TExportPlaylistOptions& Options) override;

 private:
  QWidget* owner_;
};

// Exports one stored playlist through the dialog, with the settings under "Tools\Playlist
// Export" preset and stored back; its entries are titled by "Playlist Export Format", as
// every export titles them (FillPlaylistWriter). True when written; a failed write is
// reported.
bool ExportStoredPlaylist(TStandardDatabaseDataModule& Module, const TPlaylistEx& Playlist,
                          IExportPlaylistDialog& Dialog);
