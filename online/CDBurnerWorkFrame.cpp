/*
 * Lets the user collect folders or audio files and tick those that should go on the disc. Both
 * trees feed List: the simple one through a scan that replaces its content, the check-box one by
 * adding and removing entries. After a change to List the handlers refresh ListModel and then the
 * size display, in that order. The mode decides whether folders or files are collected, and the
 * burner, when set, measures the folders.
 */
#include "online/CDBurnerWorkFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "online/CDBurnerFolderModel.h"
#include "online/CDBurnerItemModel.h"
#include "online/CDBurnerUnit.h"
#include "online/CDBurnerWidgets.h"

using CDBurnerWidgets::named;

namespace {

constexpr int MaximumCapacity = 800;
// Has to equal the starting capacity_ of TCDBurnerWorkList. The slider gets this value before its
// signal is connected, so the list is not told about it and relies on its own 701.
constexpr int InitialCapacity = 701;

// A folder tree showing only the names column.
QTreeView* folderTree(QFileSystemModel* Model, const char* Name, QWidget* Parent) {
  auto* Tree = named(new QTreeView(Parent), Name);
  Tree->setModel(Model);
  // Uses the root path the model already has, which is why the constructor calls setRootPath
  // before building the trees.
  Tree->setRootIndex(Model->index(Model->rootPath()));
  for (int Column = 1; Column < Model->columnCount(); ++Column) Tree->hideColumn(Column);
  Tree->setHeaderHidden(true);
  return Tree;
}

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so the
// destructor's restore pairs with the constructor's set on every way out of the scope, exceptions
// included.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TCDB_WorkFrame::TCDB_WorkFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDB_WorkFrame"));
  simpleModel_ = new QFileSystemModel(this);
  simpleModel_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  simpleModel_->setRootPath(QStringLiteral("/"));
  AdvancedModel = new TCDBurnerFolderModel(this);
  AdvancedModel->setRootPath(QStringLiteral("/"));

  auto* Trees = new QWidget(this);
  auto* TreesLayout = new QVBoxLayout(Trees);
  TreesLayout->setContentsMargins(0, 0, 0, 0);
  SimpleShellTree = folderTree(simpleModel_, "SimpleShellTree", Trees);
  AdvancedShellTree = folderTree(AdvancedModel, "AdvancedShellTree", Trees);
  ScanPanel = named(new QWidget(Trees), "ScanPanel");
  auto* ScanLayout = new QHBoxLayout(ScanPanel);
  ScanLayout->setContentsMargins(0, 0, 0, 0);
  ScanButton = named(new QPushButton(QStringLiteral("Scan Directory"), ScanPanel), "ScanButton");
  ClearItemsButton = named(new QPushButton(QStringLiteral("Clear Items"), ScanPanel), "ClearItemsButton");
  ScanLayout->addWidget(ScanButton);
  ScanLayout->addWidget(ClearItemsButton);
  TreesLayout->addWidget(SimpleShellTree, 1);
  TreesLayout->addWidget(AdvancedShellTree, 1);
  TreesLayout->addWidget(ScanPanel);

  ListModel = new TCDBurnerItemModel(List, true, this);
  DirectoriesStringTree = CDBurnerWidgets::itemListView(ListModel, "DirectoriesStringTree", this);

  auto* Splitter = new QSplitter(this);
  Splitter->addWidget(Trees);
  Splitter->addWidget(DirectoriesStringTree);
  Splitter->setStretchFactor(0, 2);
  Splitter->setStretchFactor(1, 3);

  auto* Maximum = new QGroupBox(QStringLiteral("Maximum size"), this);
  auto* MaximumLayout = new QHBoxLayout(Maximum);
  CDSizeTrackBar = named(new QSlider(Qt::Horizontal, Maximum), "CDSizeTrackBar");
  CDSizeTrackBar->setRange(0, MaximumCapacity);
  CDSizeTrackBar->setValue(InitialCapacity);
  CDSizeLabel = named(new QLabel(QStringLiteral("%1 MB").arg(InitialCapacity), Maximum), "CDSizeLabel");
  MaximumLayout->addWidget(CDSizeTrackBar, 1);
  MaximumLayout->addWidget(CDSizeLabel);

  auto* Selected = new QGroupBox(QStringLiteral("Selected size"), this);
  auto* SelectedLayout = new QHBoxLayout(Selected);
  SelectedSizeProgress = named(new QProgressBar(Selected), "SelectedSizeProgress");
  SelectedSizeProgress->setRange(0, InitialCapacity);
  SelectedSizeProgress->setValue(0);
  SelectedSizeProgress->setTextVisible(false);
  SelectedSizeLabel = named(new QLabel(QStringLiteral("0,0 MB"), Selected), "SelectedSizeLabel");
  SelectedLayout->addWidget(SelectedSizeProgress, 1);
  SelectedLayout->addWidget(SelectedSizeLabel);

  auto* Buttons = new QHBoxLayout;
  AutoFillButton = named(new QPushButton(QStringLiteral("Auto Fill"), this), "AutoFillButton");
  ClearSelectionButton = named(new QPushButton(QStringLiteral("Clear Selection"), this), "ClearSelectionButton");
  Buttons->addStretch(1);
  Buttons->addWidget(AutoFillButton);
  Buttons->addWidget(ClearSelectionButton);

  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Splitter, 1);
  auto* Sizes = new QHBoxLayout;
  Sizes->addWidget(Maximum, 1);
  Sizes->addWidget(Selected, 1);
  Layout->addLayout(Sizes);
  Layout->addLayout(Buttons);

  connect(ScanButton, &QPushButton::clicked, this, &TCDB_WorkFrame::ScanDirectoryClick);
  connect(ClearItemsButton, &QPushButton::clicked, this, &TCDB_WorkFrame::ClearItemsClick);
  connect(AutoFillButton, &QPushButton::clicked, this, &TCDB_WorkFrame::AutoFillClick);
  connect(ClearSelectionButton, &QPushButton::clicked, this, &TCDB_WorkFrame::ClearSelectionClick);
  connect(CDSizeTrackBar, &QSlider::valueChanged, this, &TCDB_WorkFrame::CDSizeTrackBarChange);
  // Ticking an item in the list needs only the size display here, so this goes straight to
  // UpdateSizeDisplay and not through ListChanged.
  connect(ListModel, &TCDBurnerItemModel::checkedChanged, this, &TCDB_WorkFrame::UpdateSizeDisplay);
  connect(AdvancedModel, &TCDBurnerFolderModel::folderChecked, this, &TCDB_WorkFrame::AdvancedFolderChecked);
  // The selection model was created when folderTree set the tree's model. Setting another model
  // later would replace it and silently drop this connection.
  connect(SimpleShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& Current) { simpleFolder_ = simpleModel_->filePath(Current); });
  SetMode(0);
  SetAutomatic(true);
}

// Burner may be null: folder sizes then come from the static GetFolderSize. The pointer is kept,
// not owned.
void TCDB_WorkFrame::SetBurner(TCDBurner* Burner) {
  burner_ = Burner;
  List.Clear();
  ListChanged();
}

void TCDB_WorkFrame::SetMode(int Mode) {
  // Stored first because NameCaption reads it. The list is left alone, so a caller that changes
  // the mode has to clear entries of the other kind itself, as the wizard does.
  mode_ = Mode;
  const QStyle::StandardPixmap Icon = Mode == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon;
  ListModel->SetNameCaption(NameCaption(), style()->standardIcon(Icon));
}

QString TCDB_WorkFrame::NameCaption() const { return mode_ == 1 ? QStringLiteral("File") : QStringLiteral("Directory"); }

void TCDB_WorkFrame::SetAutomatic(bool Automatic) {
  SimpleShellTree->setVisible(Automatic);
  ScanPanel->setVisible(Automatic);
  AdvancedShellTree->setVisible(!Automatic);
}

void TCDB_WorkFrame::SetSimpleFolder(const QString& Folder) {
  const QModelIndex Index = simpleModel_->index(Folder);
  if (Index.isValid()) {
    SimpleShellTree->setCurrentIndex(Index);
    SimpleShellTree->scrollTo(Index);
  }
  // Selecting the index has already set simpleFolder_ through currentChanged. Assigning it again
  // keeps the caller's spelling, and also covers a folder the model cannot find.
  simpleFolder_ = Folder;
}

void TCDB_WorkFrame::ScanDirectoryClick() {
  // With no folder chosen, the existing list stays as it is.
  if (simpleFolder_.isEmpty()) return;
  BusyCursor Busy;
  List.Clear();
  // The burner's directories are emptied together with the list, so that the AddFolder calls below
  // start afresh and do not add to an earlier scan.
  if (burner_) burner_->Directories.Clear();
  if (mode_ == 0) {
    for (QString Folder : TCDBurner::ListSubfolders(simpleFolder_)) {
      const qint64 Size = burner_ ? burner_->AddFolder(Folder) : TCDBurner::GetFolderSize(Folder);
      // The folder is measured with its trailing separator and listed without it: "/music/live/"
      // goes to AddFolder, "/music/live" into List. Chopping earlier would change the path the
      // burner gets.
      Folder.chop(1);
      List.Add(Folder, Size);
    }
  } else {
    for (const QString& File : TCDBurner::ListAudioFiles(simpleFolder_)) List.Add(File, QFileInfo(File).size());
  }
  ListChanged();
}

void TCDB_WorkFrame::ClearItemsClick() {
  List.Clear();
  ListChanged();
}

void TCDB_WorkFrame::AutoFillClick() {
  List.AutoFill();
  // AutoFill has already updated the availability of the items, so only the views are left to
  // bring up to date.
  ListModel->Refresh();
  UpdateSizeDisplay();
}

void TCDB_WorkFrame::ClearSelectionClick() {
  List.ClearSelection();
  ListModel->Refresh();
  UpdateSizeDisplay();
}

void TCDB_WorkFrame::CDSizeTrackBarChange(int Capacity) {
  // The maximum is set before UpdateSizeDisplay, which caps the bar's value by it. The list's
  // capacity also changes first, because lowering it can untick items and so reduce the selected
  // size.
  SelectedSizeProgress->setMaximum(Capacity);
  CDSizeLabel->setText(QStringLiteral("%1 MB").arg(Capacity));
  List.SetCapacity(Capacity);
  ListModel->Refresh();
  UpdateSizeDisplay();
}

// The Contains checks keep a path from being listed twice when folders overlap. Unticking differs
// by mode: for "/music", file mode drops every listed file below it, while directory mode drops
// just that entry and keeps a separately ticked "/music/live".
void TCDB_WorkFrame::AdvancedFolderChecked(const QString& Folder, bool Checked) {
  BusyCursor Busy;
  if (Checked) {
    if (mode_ == 1) {
      for (const QString& File : TCDBurner::ListAudioFiles(Folder))
        if (!List.Contains(File)) List.Add(File, QFileInfo(File).size());
    } else if (!List.Contains(Folder)) {
      List.Add(Folder, burner_ ? burner_->AddFolder(Folder) : TCDBurner::GetFolderSize(Folder));
    }
  } else if (mode_ == 1) {
    List.RemoveUnder(Folder);
  } else {
    List.RemovePath(Folder);
  }
  ListChanged();
}

// Call after adding or removing items. Availability comes first since it may untick items, and
// both the view and the size must show the result.
void TCDB_WorkFrame::ListChanged() {
  List.UpdateAvailability();
  ListModel->Refresh();
  UpdateSizeDisplay();
}

void TCDB_WorkFrame::UpdateSizeDisplay() {
  const qint64 Selected = List.SelectedSize();
  SelectedSizeLabel->setText(TCDBurner::FormatSize(2, Selected));
  // The minimum is taken in 64 bits, before the cast to int. The cap matters because QProgressBar
  // ignores a value above its maximum and would go on showing the old one.
  SelectedSizeProgress->setValue(static_cast<int>(qMin<qint64>(TDirectories::ToMB(Selected), SelectedSizeProgress->maximum())));
}
