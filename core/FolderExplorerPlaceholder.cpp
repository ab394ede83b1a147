/*
 * Builds a two-pane folder view, with the tree in a collapsible side panel and the file list
 * beside it, and answers the main window's requests from those parts. The constructor creates the
 * widgets, the list container and the menus. InitializeTree then connects the tree to the window
 * and has to run before header or shortcut updates have any effect. Player requests move the
 * list's current item, and the pane's width travels between SidePanel and the settings.
 */
#include "core/FolderExplorerPlaceholder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>

#include "core/CollapsiblePanel.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"

TFolderExplorerPlaceholder::TFolderExplorerPlaceholder(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost,
                                                       QWidget* ToolsHost, TStandardDatabaseDataModule* StandardModule,
                                                       TVantorDataModule* LibraryModule, platform::ShellWatcher* Watcher,
                                                       const QString& RecycleFolder)
    : TViewBaseFrame(AOwner, ToolbarHost, PlayerHost, ToolsHost, StandardModule, LibraryModule) {
  setObjectName(QStringLiteral("MP3ExplorerViewBaseFrame"));
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("AFESplitter"));
  // Dragging the splitter cannot squeeze a pane to nothing, so hiding the side pane stays a matter
  // for SidePanel's own collapse.
  splitter->setChildrenCollapsible(false);
  SidePanel = new TCollapsiblePanel(splitter);
  SidePanel->setObjectName(QStringLiteral("SidePanel"));
  SidePanel->SetRememberedWidth(0);  // opens at the "MP3EW" width
  Tree = new TAudioExplorerTreeFrame(SidePanel, Watcher, RecycleFolder);
  Tree->setObjectName(QStringLiteral("AudioExplorerTreeFrame1"));
  auto* sideLayout = new QHBoxLayout(SidePanel);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(Tree);
  FileList = new QTreeView(splitter);
  FileList->setObjectName(QStringLiteral("MP3ExplorerTreeView"));
  // Fixes the order, tree pane at index 0 and file list at index 1, which the stretch factors
  // below refer to: extra width goes to the list.
  splitter->addWidget(SidePanel);
  splitter->addWidget(FileList);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  // Without a data module there are no settings to read, so both text styles fall back to off.
  const bool underline = StandardModule ? StandardModule->RegVantor->GetUnderline() : false;
  const bool italic = StandardModule ? StandardModule->RegVantor->GetItalicize() : false;
  List_ = new TKZRMP3Container(this, FileList, TKZRContainer::ExplorerViewKey(), underline, italic, this);
  if (StandardModule) List_->Recursive = StandardModule->RegVantor->GetMP3ERecurseSubDirs();

  actFolderView = new QAction(QStringLiteral("Folders"), this);
  actFolderView->setObjectName(QStringLiteral("actFolderView"));
  actFolderView->setCheckable(true);
  actFolderView->setChecked(true);
  // Makes a named menu owned by this frame. No entries are added, yet the window gets a real menu
  // for each kind it asks for.
  const auto menu = [this](const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  FileMenu = menu("FilePopupMenu");
  EditMenu = menu("EditPopupMenu");
  ToolsMenu = menu("ToolsPopupMenu");
  PlayMenu = menu("PlayPopupMenu");
}

TFolderExplorerPlaceholder::~TFolderExplorerPlaceholder() = default;

bool TFolderExplorerPlaceholder::IsScanning() { return List_->IsBusy(); }
TKZRContainer* TFolderExplorerPlaceholder::GetContainer() { return List_; }

void TFolderExplorerPlaceholder::UpdateHeaderCaption(bool) {
  // The window is unknown until InitializeTree has run; earlier updates are dropped.
  if (!MainForm_) return;
  const QString folder = Tree->CurrentFolder();
  // With the folder /music and 12 listed files the header reads "/music (12 files)"; with no
  // folder chosen it shows the fixed title.
  MainForm_->SetHeaderText(folder.isEmpty() ? QStringLiteral("Audio File Explorer")
                                            : QStringLiteral("%1 (%2 files)").arg(folder).arg(List_->GetCount()));
}

QString TFolderExplorerPlaceholder::GetPreviousFile() {
  // The move has to come before the read, since the returned path is that of the list's current
  // item.
  List_->MoveCurrentPrevious();
  return List_->GetCurrentFileName();
}
QString TFolderExplorerPlaceholder::GetNextFile() {
  List_->MoveCurrentNext();
  return List_->GetCurrentFileName();
}
QString TFolderExplorerPlaceholder::GetFocusedFile() {
  List_->SetCurrentToFocused();
  return List_->GetCurrentFileName();
}
int TFolderExplorerPlaceholder::GetCurrentLength() { return List_->GetCurrentLength(); }

QMenu* TFolderExplorerPlaceholder::EmbeddedMenu(Menu Which) {
  switch (Which) {
    case Menu::File: return FileMenu;
    case Menu::Edit: return EditMenu;
    case Menu::Tools: return ToolsMenu;
    case Menu::Play: return PlayMenu;
  }
  return nullptr;
}

void TFolderExplorerPlaceholder::StoreSideWidth() {
  // A collapsed pane's width is not stored, so the last open width in the settings survives
  // closing the program with the pane hidden.
  if (StandardModule() && !SidePanel->IsCollapsed()) StandardModule()->RegVantor->SetMP3EWidth(SidePanel->PaneWidth());
}

void TFolderExplorerPlaceholder::ShowSidePane(bool Shown) {
  // The constructor leaves the remembered width at 0, so the first call fetches the stored one.
  // Later calls keep what the panel remembers, unless that is no wider than a collapsed pane.
  if (SidePanel->RememberedWidth() <= TCollapsiblePanel::CollapsedWidth && StandardModule())
    SidePanel->SetRememberedWidth(StandardModule()->RegVantor->GetMP3EWidth());
  if (Shown)
    SidePanel->Expand();
  else
    SidePanel->Collapse();
  // Keeps the action's check mark in step when the pane is switched by a direct call rather than
  // through the action.
  actFolderView->setChecked(Shown);
}

void TFolderExplorerPlaceholder::SetGridLines(bool) {}

void TFolderExplorerPlaceholder::FillTaskShortcuts() {
  if (MainForm_) MainForm_->ClearTaskShortcuts();
}

// Refreshing goes through the tree's own command; the list is not addressed directly here.
void TFolderExplorerPlaceholder::Refresh() { Tree->actRefreshExecute(); }

void TFolderExplorerPlaceholder::InitializeTree(IMainForm* MainForm) {
  // Stored before the tree is initialized, so a call back into this view during Initialize already
  // finds the window.
  MainForm_ = MainForm;
  Tree->Initialize(MainForm, this);
}
