#pragma once
// "Export Multiple Playlists": writes every ticked stored playlist into one folder, one file
// each, named after the playlist made into one safe file name. A file that exists is only
// replaced after asking (Yes replaces, No numbers the new one "name(n).EXT", Cancel stops);
// two playlists never go into one file. M3U and PLS files are written extended, their
// entries titled by "Playlist Export Format", as every export titles them.
//
// The playlist manager creates it with TToolBaseForm::CreateTool and runs exec(); OK
// exports before the dialog closes.

#include <QStringList>

#include "core/ListsUnit.h"
#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TKZRFolderDialog;
class TKZRSpeedButton;

class TExportMultiplePlaylistsToolForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TExportMultiplePlaylistsToolForm(QWidget* AOwner = nullptr);
  ~TExportMultiplePlaylistsToolForm() override;

  void InitializeTool() override;  // fills the list, every item ticked

  void CheckValid();
  bool HasTicked() const;
  void SelectAll(bool Ticked);
  void BrowseClick();

  // A playlist name as one file name: separators and control characters become "_", and
  // "", "." and ".." become "_".
  static QString SafeFileName(const QString& Name);
  // Writes the ticked playlists; the files written, in order. Stops at Cancel.
  QStringList ExportTicked();

  void accept() override;

  TIntegerList PlaylistIDs;  // parallel to the list's items
  QComboBox* FormatComboBox;
  QListWidget* PlaylistsCheckListBox;
  QPushButton* AllButton;
  QPushButton* NoneButton;
  QLineEdit* DestinationEdit;
  TKZRSpeedButton* BrowseButton;
  TKZRFolderDialog* FolderDialog;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};
