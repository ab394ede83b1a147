#pragma once
// The burner wizard's work page: a folder tree to scan (automatic mode) or a folder tree
// with check boxes (advanced mode), the work list of folders or files with their sizes,
// the disc's capacity and the selected size, "Auto Fill" and "Clear Selection". The rules
// live in TCDBurnerWorkList; this page shows them.
//
// The wizard hands it the burner (SetBurner), sets its mode (0 directory, 1 file) and
// creation kind, and reads the ticked items from List when it moves on.

#include <QString>
#include <QWidget>

#include "online/CDBurnerWorkList.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTreeView;
class QFileSystemModel;
class TCDBurner;
class TCDBurnerFolderModel;
class TCDBurnerItemModel;

class TCDB_WorkFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDB_WorkFrame(QWidget* Parent = nullptr);

  // Keeps the burner; the list starts empty.
  void SetBurner(TCDBurner* Burner);
  // 0 directory mode ("Directory"), 1 file mode ("File").
  void SetMode(int Mode);
  int Mode() const { return mode_; }
  // Automatic mode shows the simple tree with its scan buttons, advanced mode the tree
  // with check boxes.
  void SetAutomatic(bool Automatic);
  // The folder the simple tree has selected, which "Scan Directory" reads.
  QString SimpleFolder() const { return simpleFolder_; }
  void SetSimpleFolder(const QString& Folder);
  // The first column's caption of the mode.
  QString NameCaption() const;

  void ScanDirectoryClick();
  void ClearItemsClick();
  void AutoFillClick();
  void ClearSelectionClick();
  void CDSizeTrackBarChange(int Capacity);
  // A folder of the advanced tree ticked or unticked.
  void AdvancedFolderChecked(const QString& Folder, bool Checked);
  // The selected size's label and bar.
  void UpdateSizeDisplay();

  TCDBurnerWorkList List;
  TCDBurnerItemModel* ListModel;
  TCDBurnerFolderModel* AdvancedModel;

  QTreeView* SimpleShellTree;
  QWidget* ScanPanel;
  QPushButton* ScanButton;
  QPushButton* ClearItemsButton;
  QTreeView* AdvancedShellTree;
  QTreeView* DirectoriesStringTree;
  QSlider* CDSizeTrackBar;
  QLabel* CDSizeLabel;
  QLabel* SelectedSizeLabel;
  QProgressBar* SelectedSizeProgress;
  QPushButton* AutoFillButton;
  QPushButton* ClearSelectionButton;

 private:
  void ListChanged();
  TCDBurner* burner_ = nullptr;
  int mode_ = 0;
  QString simpleFolder_;
  QFileSystemModel* simpleModel_;
};
