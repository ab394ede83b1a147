/*
 * Shows one stored playlist as a list of files, next to a left pane that holds either the playlist
 * manager or the quick tag editor, with a summary strip below the list. The manager's choice
 * arrives through LoadSelectedPlaylist; ShowPlaylist then binds the container to that playlist and
 * keeps it in Shown_, which is null when none is shown. Selection changes run through
 * UpdateSummary, which fills the strip and enables the commands that need a selection.
 * RefreshPlaylistEntry saves a changed playlist and renews its card. ShownItem and ForceSummary
 * together decide whether a single file's summary is drawn again.
 */
#include "playlists/PlaylistViewBaseFrameUnit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "controls/KZRWrapToolBar.h"
#include "core/CommandLineSwitch.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/SummaryFrameUnit.h"
#include "core/ViewFrameSupport.h"
#include "core/ViewMenuBuilder.h"
#include "core/ViewSidePane.h"
#include "explorer/QuickTagEditorFrame.h"
#include "explorer/SummaryDetails.h"
#include "library/RemapPathToolBaseFormUnit.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "playback/FMODClassUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "tags/LibraryHelpers.h"

namespace {

// The rename message without the advice that only applied to another system's file
// browser; Retry releases the player's file and tries once more.
const QString kRenameFailed = QStringLiteral(
    "Cannot rename file: \r\n\r\n%1\r\n\r\nA possible reason why this error occurred is that\r\neither the file is "
    "playing or that the file is\r\nstored on a read-only media (eg. CD-R).\r\n\r\nAnother possible solution to this "
    "error is that you\r\nlet Vantor2 stop the track. (If it's beeing played)\r\n\r\nPress Retry to stop the track and "
    "try to save again.");
const QString kNotOneName = QStringLiteral(
    "\"%1\" is not a file name.\r\n\r\nThe new name must be one name in the file's folder: it cannot be empty, "
    "\".\" or \"..\", or hold a \"/\".");

// Lists the entries of the Advanced submenu. The separator after the pictures entry belongs to the
// optional part, so leaving that part out does not put two separators in a row.
TMenuEntries advanced(bool WithPictures) {
  TMenuEntries Entries{{"actRemapPath"}, {"actRemapFile"}, {"-"}, {"actImportTags"}, {"actExtractTags"}, {"-"}};
  if (WithPictures) Entries.insert(Entries.end(), {{"actExtractAttachedPictures"}, {"-"}});
  Entries.insert(Entries.end(), {{"actFilenameChanger"}, {"-"}, {"actMPEGAnalyzer"}});
  return Entries;
}

// Returns the paths of the local file URLs in the order they came. Other addresses are dropped,
// and null data or data without URLs gives an empty list.
QStringList localFiles(const QMimeData* Data) {
  QStringList Files;
  if (!Data || !Data->hasUrls()) return Files;
  for (const QUrl& Url : Data->urls())
    if (Url.isLocalFile()) Files << Url.toLocalFile();
  return Files;
}

}  // namespace

// The order of the steps matters: BuildUi makes the list view the container is given, ReadSettings
// sets the container's read mode, and BuildMenus looks up actions of both the view and the
// manager. The first playlist is loaded last, when the signals are connected. Without a MainForm
// argument the owner is used, if it is one.
TPlaylistViewBaseFrame::TPlaylistViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost,
                                               QWidget* ToolsHost, TStandardDatabaseDataModule* StandardModule,
                                               TVantorDataModule* LibraryModule, IMainForm* MainForm)
    : TViewBaseFrame(AOwner, ToolbarHost, PlayerHost, ToolsHost, StandardModule, LibraryModule),
      MainForm_(MainForm ? MainForm : dynamic_cast<IMainForm*>(AOwner)),
      Log_(FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP"))) {
  // Casts across from the interface to the QObject side of the same object; null when there is no
  // main form or it is not a QObject.
  MainObject_ = dynamic_cast<QObject*>(MainForm_);
  setObjectName(QStringLiteral("PlaylistViewBaseFrame"));
  Editor_ = MainForm_ ? MainForm_->GetQuickTagEditorFrame() : nullptr;
  BuildUi();

  // Both stay true unless the settings say otherwise. If GetUnderline throws, GetItalicize is not
  // asked either.
  bool Underline = true, Italic = true;
  if (StandardModule && StandardModule->RegVantor) {
    try {
      Underline = StandardModule->RegVantor->GetUnderline();
      Italic = StandardModule->RegVantor->GetItalicize();
    } catch (const std::exception&) {
    }
  }
  Container_ = std::make_unique<TKZRPLSContainer>(this, PlaylistExplorerContentsListView, Underline, Italic, MainForm_,
                                                  this);
  // Files from the shell are this view's; filters run newest first, so this one comes
  // before the list model's own handling of rows dragged inside the list.
  PlaylistExplorerContentsListView->viewport()->installEventFilter(this);
  // Qt delivers drag events to a widget that accepts drops, so without this the filter on the
  // viewport would not see them.
  PlaylistExplorerContentsListView->viewport()->setAcceptDrops(true);
  ReadSettings();
  connect(Container_->Selection(), &QItemSelectionModel::selectionChanged, this,
          &TPlaylistViewBaseFrame::PlaylistExplorerContentsListViewChange);
  connect(PlaylistExplorerContentsListView, &QTreeView::clicked, this,
          &TPlaylistViewBaseFrame::PlaylistExplorerContentsListViewClick);
  ConnectListView(PlaylistExplorerContentsListView, HeaderPopupMenu, actDBLClick);
  connect(Container_.get(), &TKZRPLSContainer::UnavailableRemoved, this, &TPlaylistViewBaseFrame::UnavailableRemoved);
  // A song shown busy in the summary is shown as read once its holder lets go.
  connect(Container_.get(), &TKZRContainer::heldFileRead, this, [this](const QString& FullPath) {
    // The signal can come after the user has moved on, so it counts only while this file is still
    // the one selected and shown. ForceSummary is needed because ShowSingleItem skips a path that
    // is already on display.
    if (Container_->GetSelectedCount() != 1 || SummaryFrame->ShownItem != FullPath) return;
    ForceSummary = true;
    UpdateSummary();
  });
  // A new playlist empties the list: the editor's pending change is written first.
  connect(Container_->Model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (LeftPaneMode_ == PaneQuickTagEditor && Editor_) Editor_->ApplyPending();
  });

  // Entries appended to the shown playlist from elsewhere (Add To Default Playlist from
  // another view) become rows at the end: the rows shown keep what was read of their files.
  if (StandardModule)
    connect(StandardModule, &TStandardDatabaseDataModule::PlaylistEntriesAppended, this, [this](qint32 ID, int From) {
      // Entries added to a playlist that is not shown need nothing here; they are read when it is
      // shown.
      if (!Shown_ || Shown_->ID != ID) return;
      // From is the index of the first new entry. With 10 rows in the list and From at 10, the
      // rows match the playlist as it was, and only the new ones are added. With 9 rows, appending
      // would leave a gap, so the playlist is loaded anew.
      if (Container_->GetCount() == From)
        Container_->AppendItems(From);
      else
        ShowPlaylist(ID);  // out of step: read whole again
      UpdateHeaderCaption();
    });

  // Asks for the new path in a modal dialog that starts with the old one. NewPath is written only
  // when the dialog is accepted.
  ChooseRemapPath = [this](const QString& OldPath, QString& NewPath) {
    TRemapPathToolBaseForm Tool(window());
    Tool.Mode = 1;
    Tool.SetupMode();
    Tool.NewPathEdit->setText(OldPath);
    if (Tool.exec() != QDialog::Accepted) return false;
    NewPath = Tool.NewPathEdit->text();
    return true;
  };

  BuildMenus();
  if (PlaylistManagerPlaylistFrame1) PlaylistManagerPlaylistFrame1->RefreshList();
  actPlaylistsExecute();
  // Called outright so that the commands and the caption get their first state even when no card
  // is focused and the ID is -1.
  LoadSelectedPlaylist();
}

// Sizes and columns are saved first, while the widgets and the container they are read from still
// exist.
TPlaylistViewBaseFrame::~TPlaylistViewBaseFrame() {
  const int Height = OquinHeight();
  WriteSetting([Height](TRegVantor& R) { R.SetPlaylistManagerOquinHeight(Height); });
  SaveSplitterWidth();
  if (Container_) Container_->SaveChangedColumns();
  // The editor comes from the main form, not from this view. Qt deletes a widget's children with
  // it, so an editor left in the pane would be destroyed here.
  Pane_.ReleaseForeignWidgets(Editor_, parentWidget());
  // The container was given this view and its list, so it goes while both are still whole.
  Container_.reset();
  // The override cursor belongs to the application, not to this view. If a search is still
  // running, its cursor would otherwise stay on after the view is gone.
  if (std::exchange(LookingForUnavailable_, false)) QApplication::restoreOverrideCursor();
}

// ---- Building ----------------------------------------------------------------------------

void TPlaylistViewBaseFrame::BuildUi() {
  // Adding the action to the view makes its shortcut work here and lets BuildMenus find it by
  // object name in actions().
  const auto action = [this](const char* Name, const QString& Caption, const QString& Hint = {}) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    if (!Hint.isEmpty()) A->setToolTip(Hint);
    addAction(A);
    return A;
  };
  actDeleteSelection = action("actDeleteSelection", QStringLiteral("Remove From Playlist"),
                              QStringLiteral("Remove selected items"));
  actRandomizeList = action("actRandomizeList", QStringLiteral("Randomize List"),
                            QStringLiteral("Randomize the selected playlist"));
  actMoveUp = action("actMoveUp", QStringLiteral("Move Up"), QStringLiteral("Move selection up"));
  actMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  actMoveDown = action("actMoveDown", QStringLiteral("Move Down"), QStringLiteral("Move selection down"));
  actMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  actRemoveDeadFiles = action("actRemoveDeadFiles", QStringLiteral("Remove Unavailable Files"));
  actWipeTags = action("actWipeTags", QStringLiteral("Customize..."),
                       QStringLiteral("Customize which tags you would like to delete"));
  actRemapFile = action("actRemapFile", QStringLiteral("Remap Filename..."), QStringLiteral("Remap a single filename"));
  actDBLClick = action("actDBLClick", QString());
  actDelete = action("actDelete", QStringLiteral("Delete"));
  // Delete acts where the keyboard is: rows of the list, or the playlist of the manager;
  // only those two carry it, so the key keeps its meaning in the summary's edit.
  actDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The helper above has just put it on the view itself. Taken off again, it is not among the
  // view's own actions that BuildMenus searches.
  removeAction(actDelete);
  actQuickTagEditor = action("actQuickTagEditor", QStringLiteral("Quick Tag Editor"));
  actQuickTagEditor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  actPlaylists = action("actPlaylists", QStringLiteral("Playlists"));
  actPlaylists->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  actReadAllUnreadTags = action("actReadAllUnreadTags", QStringLiteral("Read Tags Not Yet Read"));
  for (QAction* A : {actQuickTagEditor, actPlaylists}) A->setCheckable(true);
  const std::pair<QAction*, void (TPlaylistViewBaseFrame::*)()> Handlers[] = {
      {actDeleteSelection, &TPlaylistViewBaseFrame::actDeleteSelectionExecute},
      {actRandomizeList, &TPlaylistViewBaseFrame::actRandomizeListExecute},
      {actMoveUp, &TPlaylistViewBaseFrame::actMoveUpExecute},
      {actMoveDown, &TPlaylistViewBaseFrame::actMoveDownExecute},
      {actRemoveDeadFiles, &TPlaylistViewBaseFrame::actRemoveDeadFilesExecute},
      {actWipeTags, &TPlaylistViewBaseFrame::actWipeTagsExecute},
      {actRemapFile, &TPlaylistViewBaseFrame::actRemapFileExecute},
      {actDBLClick, &TPlaylistViewBaseFrame::actDBLClickExecute},
      {actDelete, &TPlaylistViewBaseFrame::actDeleteExecute},
      {actQuickTagEditor, &TPlaylistViewBaseFrame::actQuickTagEditorExecute},
      {actPlaylists, &TPlaylistViewBaseFrame::actPlaylistsExecute},
      {actReadAllUnreadTags, &TPlaylistViewBaseFrame::actReadAllUnreadTagsExecute}};
  for (const auto& [A, Handler] : Handlers) connect(A, &QAction::triggered, this, Handler);

  BuildRatingActions();

  const auto menu = [this](const char* Name, const QString& Caption = {}) { return NewMenu(Name, Caption); };
  HeaderPopupMenu = menu("HeaderPopupMenu");
  ContentsPopupMenu = menu("ContentsPopupMenu");
  FileEmbedMenu = menu("FileEmbedMenu", QStringLiteral("&File"));
  EditEmbedMenu = menu("EditEmbedMenu", QStringLiteral("&Edit"));
  ToolsEmbedMenu = menu("ToolsEmbedMenu", QStringLiteral("&Tools"));
  PlayEmbedMenu = menu("PlayEmbedMenu", QStringLiteral("Play"));
  DeleteTagsPopupMenu = menu("DeleteTagsPopupMenu");

  // ---- Layout: [left pane (manager or editor, renderer) | list, summary]
  auto* Outer = new QHBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  ContainerPanel = new QWidget(this);
  ContainerPanel->setObjectName(QStringLiteral("ContainerPanel"));
  Outer->addWidget(ContainerPanel);
  Pane_.Build(ContainerPanel, actPlaylists, "PlaylistsKZRSpeedButton", QStringLiteral("Playlist"), actQuickTagEditor,
              "ContainerRightPanel");
  SplitterrmPanel = Pane_.SplitterrmPanel;
  PlaylistsKZRSpeedButton = Pane_.PageButton;
  QuickTagViewKZRSpeedButton = Pane_.QuickTagViewKZRSpeedButton;
  QTEToolBar = Pane_.QTEToolBar;
  LeftPagesPanel = Pane_.LeftPagesPanel;
  OquinrmPanel = Pane_.OquinrmPanel;
  ContainerRightPanel = Pane_.RightPanel;
  // The manager receives this view as its callbacks while Container_ is still null, and
  // LoadSelectedPlaylist would use the container. Filling the manager must therefore wait until
  // the constructor has made it.
  PlaylistManagerPlaylistFrame1 = new TPlaylistManagerPlaylistFrame(LeftPagesPanel, MainForm_, this);
  PlaylistManagerPlaylistFrame1->setObjectName(QStringLiteral("PlaylistManagerPlaylistFrame1"));
  LeftPagesPanel->layout()->addWidget(PlaylistManagerPlaylistFrame1);
  // Hidden until actPlaylistsExecute shows it and records it as the current left page.
  PlaylistManagerPlaylistFrame1->hide();
  // Delete in the manager removes the playlist, in the list its rows.
  PlaylistManagerPlaylistFrame1->addAction(actDelete);
  // Relies on Pane_.Build giving the right panel a QVBoxLayout; the cast does not check it.
  auto* RightLayout = static_cast<QVBoxLayout*>(ContainerRightPanel->layout());
  PlaylistExplorerContentsListView = new QTreeView(ContainerRightPanel);
  PlaylistExplorerContentsListView->setObjectName(QStringLiteral("PlaylistExplorerContentsListView"));
  PlaylistExplorerContentsListView->setContextMenuPolicy(Qt::CustomContextMenu);
  PlaylistExplorerContentsListView->installEventFilter(this);
  PlaylistExplorerContentsListView->addAction(actDelete);
  connect(PlaylistExplorerContentsListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // For a scroll area the requested point is in the viewport's coordinates, so the viewport has
    // to map it, not the view.
    ContentsPopupMenu->popup(PlaylistExplorerContentsListView->viewport()->mapToGlobal(At));
  });
  // The stretch of 1 gives spare height to the list; the summary below it is added without any.
  RightLayout->addWidget(PlaylistExplorerContentsListView, 1);
  SummaryFrame = new TSummaryFrame(ContainerRightPanel);
  SummaryFrame->setObjectName(QStringLiteral("SummaryFrame"));
  RightLayout->addWidget(SummaryFrame);
  connect(SummaryFrame->RenameSpeedButton, &TKZRSpeedButton::OnClick, this,
          &TPlaylistViewBaseFrame::SummaryFrameRenameSpeedButtonClick);
  connect(SummaryFrame, &TSummaryFrame::SummaryPanelBtnClick, this,
          &TPlaylistViewBaseFrame::SummaryFrameSummaryPanelBtnClick);
  connect(Pane_.MainSplitter, &QSplitter::splitterMoved, this, &TPlaylistViewBaseFrame::SplitterrmPanelResize);

  SummarySpeedButton = NewPaneButton("SummarySpeedButton", QStringLiteral("Summary"), 1);
  ShortCutSpeedButton = NewPaneButton("ShortCutSpeedButton", QStringLiteral("Shortcuts"), 2);
  FoldersSpeedButton = NewPaneButton("FoldersSpeedButton", QStringLiteral("Folders"), 3);
}

// Finds one of the manager's commands by its object name; null when there is no manager or no
// action of that name.
QAction* TPlaylistViewBaseFrame::ManagerAction(const QString& Name) const {
  return PlaylistManagerPlaylistFrame1 ? PlaylistManagerPlaylistFrame1->findChild<QAction*>(Name) : nullptr;
}

// Menus and tool bars are described as tables of action names, which FillWithEntries turns into
// entries by asking resolve for each name. An entry that starts with "=" carries a nested table of
// its own. Needs the widgets, menus and actions from BuildUi.
void TPlaylistViewBaseFrame::BuildMenus() {
  // Entries that run another command under a caption of their own: the manager's new and
  // set-as-default commands in the File menu, the removal of unavailable rows in the list's
  // menu.
  const auto proxy = [this](const char* Name, const QString& Caption, QAction* Source) {
    if (!Source) return;
    auto* Entry = new QAction(Caption, this);
    Entry->setObjectName(QLatin1String(Name));
    Entry->setEnabled(Source->isEnabled());
    // The entry takes over later changes of its source's enabled state, and Entry as the context
    // ends the connection when it is destroyed.
    connect(Source, &QAction::changed, Entry, [Entry, Source] { Entry->setEnabled(Source->isEnabled()); });
    connect(Entry, &QAction::triggered, Source, &QAction::trigger);
    addAction(Entry);
  };
  proxy("miNewPlaylist", QStringLiteral("New Playlist..."), ManagerAction(QStringLiteral("actNewPlaylist")));
  proxy("miSetAsActivePlaylist", QStringLiteral("Set As Active Playlist"), ManagerAction(QStringLiteral("actSetAsDefault")));
  proxy("miRemoveDeadItems", QStringLiteral("Remove Unavailable Items"), actRemoveDeadFiles);

  // "#rating": the six rating entries; "mgr:" the manager's commands; the view's own
  // commands by their names; everything else the main window's.
  const QList<QAction*> Own = actions();
  // Own was taken after the proxies had been added, so their names resolve too; a proxy made
  // further down would not be found. The view's commands come before the main window's:
  // "actWipeTags" exists in both, and here it gives the view's own.
  const TActionResolver resolve = [this, Own](const QString& Name) -> std::vector<QAction*> {
    if (Name == QLatin1String("#rating")) return {RatingActions.begin(), RatingActions.end()};
    // The prefix has four characters, so "mgr:actAddFiles" asks the manager for "actAddFiles".
    if (Name.startsWith(QLatin1String("mgr:"))) return {ManagerAction(Name.mid(4))};
    for (QAction* A : Own)
      if (A->objectName() == Name) return {A};
    return {MainAction(Name)};
  };
  const auto fill = [&](QWidget* Target, const TMenuEntries& Entries) { FillWithEntries(Target, Entries, resolve); };
  const TMenuEntries Add{{"mgr:actAddFiles"}, {"mgr:actAddDirectory"}, {"-"}, {"actAddToDatabaseAssistWithFiles"}};
  const TMenuEntries Rating{{"#rating"}};
  fill(ContentsPopupMenu,
       {{"=Tag Editors", ViewMenus::TagEditors()},
        {"=Tools",
         {{"actFRWizard"}, {"-"}, {"actExportPlaylist"}, {"actBasicReport"}, {"actCDBWizard"}, {"-"},
          {"=Advanced", advanced(false)}}},
        {"=Add", Add},
        {"=Rating", Rating},
        {"-"},
        {"actSyncTags"},
        {"=Switch Tags", ViewMenus::SwitchTags()},
        {"=Remove Tags", ViewMenus::RemoveTags(true, true)},
        {"-"},
        {"actCopyFiles"},
        {"actMoveFiles"},
        {"actDeleteFiles"},
        {"-"},
        {"actDeleteSelection"},
        {"miRemoveDeadItems"},
        {"-"},
        {"actEnqueueToWinamp"},
        {"-"},
        {"actProperties"}});
  fill(EditEmbedMenu, {{"actCopyFiles"}, {"actMoveFiles"}, {"actDeleteFiles"}, {"-"}, {"actDeleteSelection"},
                       {"actRemoveDeadFiles"}, {"-"}, {"actSelectAll"}, {"actSelectNone"}, {"actSelectInverted"}, {"-"},
                       {"=Rating", Rating}});
  fill(ToolsEmbedMenu,
       {{"=Tag Editors", ViewMenus::TagEditors()}, {"-"}, {"actFRWizard"}, {"actBasicReport"}, {"actCDBWizard"}, {"-"},
        {"actSyncTags"}, {"=Switch Tags", ViewMenus::SwitchTags()}, {"=Remove Tags", ViewMenus::RemoveTags(false, true)},
        {"-"}, {"actBackup"}, {"actRestore"}, {"-"}, {"=Advanced", advanced(true)}});
  fill(FileEmbedMenu,
       {{"=Database", {{"actAddToDatabaseAssistWithFiles"}}},
        {"=Playlist",
         {{"miNewPlaylist"}, {"miSetAsActivePlaylist"}, {"-"}, {"mgr:actAddFiles"}, {"mgr:actAddDirectory"}, {"-"},
          {"mgr:actImportPlaylist"}, {"mgr:actImportMultipleLists"}, {"actExportPlaylist"},
          {"mgr:actExportMultiplePlaylists"}, {"-"}, {"actReadAllUnreadTags"}}},
        {"-"}, {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}, {"-"}, {"actExit"}});
  fill(PlayEmbedMenu, {{"actPreviousTrack"}, {"actPlay"}, {"actPause"}, {"actStop"}, {"actNextTrack"}, {"-"},
                       {"actEnqueueToWinamp"}, {"-"}, {"actVolume"}});
  fill(HeaderPopupMenu, {{"actConfigureColumns"}, {"actAutoFitColumns"}});
  fill(DeleteTagsPopupMenu, ViewMenus::RemoveTags(true, false));
  fill(FrameToolBar, {{"actCreateMP3ExplorerView"}, {"actCreateDBExplorerView"}, {"actCreatePlaylistExplorerView"},
                      {"-"}, {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}, {"mgr:actRefresh"}, {"-"},
                      {"actMoveUp"}, {"actMoveDown"}, {"-"}});
  fill(ToolsToolBar, {{"actDTEWizard"}, {"actCDDBWizard"}, {"actLyrics3TagEditor"}, {"-"}, {"actFRWizard"},
                      {"actBasicReport"}, {"-"}, {"actExportPlaylist"}, {"-"}, {"actAddToDatabaseAssistWithFiles"}});

  const std::pair<TKZRSpeedButton*, const char*> Toggles[] = {{ShortCutSpeedButton, "actHideShowOutlookPane"},
                                                              {FoldersSpeedButton, "actHideShowFolders"},
                                                              {SummarySpeedButton, "actSummaryPanel"}};
  for (auto [Button, Name] : Toggles) {
    Button->SetAction(MainAction(QLatin1String(Name)));
    // The caption's width plus 16 pixels, at least 22 high: a caption 60 pixels wide gives a
    // minimum of 76 by 22.
    Button->setMinimumSize(Button->fontMetrics().horizontalAdvance(Button->Caption()) + 16, 22);
    FrameToolBar->addWidget(Button);
  }
  auto* Wipe = new QToolButton(ToolsToolBar);
  Wipe->setObjectName(QStringLiteral("WipeTagsToolButton"));
  Wipe->setDefaultAction(actWipeTags);
  Wipe->setMenu(DeleteTagsPopupMenu);
  Wipe->setPopupMode(QToolButton::MenuButtonPopup);
  // Counted in the table above, place 3 is the separator after the three tag commands, so the
  // button joins their group. Changing the start of that table moves the button. On a shorter bar
  // value(3) is null, and the button is put at the end.
  ToolsToolBar->insertWidget(ToolsToolBar->actions().value(3), Wipe);
  if (Editor_) {
    TViewSidePane::FillEditorBar(QTEToolBar, Editor_->actRevert, Editor_->actButtonApply, Editor_->actFN2T,
                                 Editor_->QTESettingsPopupMenu, Editor_->QTECapitalizerPopupMenu);
  }
}

// Needs the container, so it cannot run before the constructor has made it. It leaves the pane
// sizes alone, which ReadSettings restores separately.
void TPlaylistViewBaseFrame::ReadViewOptions() {
  DblClickAction = ReadSetting([](TRegVantor& R) { return R.GetPlaylistManagerAction(); }, 0);
  Container_->SetReadTagsMode(ReadSetting([](TRegVantor& R) { return R.GetPlaylistManagerCacheMode(); }, 0));
}

void TPlaylistViewBaseFrame::ReadSettings() {
  ReadViewOptions();
  RestorePaneSizes([](TRegVantor& R) { return R.GetPLSWidth(); },
                   [](TRegVantor& R) { return R.GetPlaylistManagerOquinHeight(); });
}

// ---- Panes -------------------------------------------------------------------------------

bool TPlaylistViewBaseFrame::SummaryShown() const { return SummaryStripShown(SummaryFrame); }

void TPlaylistViewBaseFrame::SetSummaryShown(bool Shown) { ShowSummaryStrip(SummaryFrame, Shown); }

// Dragging the splitter can open or close the pane, so the main window's command and this view's
// button are set to match. setChecked does not emit triggered, so it does not count as the user
// choosing the command.
void TPlaylistViewBaseFrame::SplitterrmPanelResize() {
  const bool Open = Pane_.TrackWidth();
  if (QAction* Folders = MainAction(QStringLiteral("actHideShowFolders"))) Folders->setChecked(Open);
  FoldersSpeedButton->SetDown(Open);
}

void TPlaylistViewBaseFrame::SaveSplitterWidth() {
  const int Width = Pane_.StoredWidth();
  WriteSetting([Width](TRegVantor& R) { R.SetPLSWidth(Width); });
}

void TPlaylistViewBaseFrame::SummaryFrameSummaryPanelBtnClick() { RunMainAction(QStringLiteral("actSummaryPanel")); }

// ---- Left pane -------------------------------------------------------------------------------

void TPlaylistViewBaseFrame::actPlaylistsExecute() {
  // Triggering a checkable action flips its mark, so choosing the page that is already open would
  // uncheck it. Both marks are therefore set before the early return.
  actPlaylists->setChecked(true);
  actQuickTagEditor->setChecked(false);
  if (LeftPaneMode_ == PaneManager) return;
  // actDelete is created without a key. It gets Delete here and loses it again while the editor is
  // the open page.
  actDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  if (LeftPage_) LeftPage_->hide();
  QTEToolBar->hide();
  if (PlaylistManagerPlaylistFrame1) {
    PlaylistManagerPlaylistFrame1->show();
    LeftPage_ = PlaylistManagerPlaylistFrame1;
  }
  PlaylistsKZRSpeedButton->SetDown(true);
  LeftPaneMode_ = PaneManager;
}

void TPlaylistViewBaseFrame::actQuickTagEditorExecute() {
  actQuickTagEditor->setChecked(true);
  actPlaylists->setChecked(false);
  if (LeftPaneMode_ == PaneQuickTagEditor || !Editor_) return;
  // Delete belongs to the editor's fields while it is shown.
  actDelete->setShortcut({});
  if (LeftPage_) LeftPage_->hide();
  QTEToolBar->show();
  // While another page is open the editor is not told of selection changes, so it is emptied and
  // given the first selected row now. With no selection it gets an empty name and an invalid
  // index.
  Editor_->ClearFields();
  TKZRNode* Node = Container_->GetFirstSelected();
  Editor_->LoadFile(Node ? Container_->GetItemFileName(Node) : QString(),
                    Node ? Container_->Model()->IndexOf(Node) : QModelIndex(), -1);
  // The editor comes from the main form, so this pane takes it again whenever the page is opened.
  Pane_.TakeEditor(Editor_);
  LeftPage_ = Editor_.data();
  QuickTagViewKZRSpeedButton->SetDown(true);
  LeftPaneMode_ = PaneQuickTagEditor;
}

// ---- The playlist shown ----------------------------------------------------------------------

void TPlaylistViewBaseFrame::LoadSelectedPlaylist() {
  ShowPlaylist(PlaylistManagerPlaylistFrame1 ? PlaylistManagerPlaylistFrame1->GetSelectedPlaylistID() : -1);
}

qint32 TPlaylistViewBaseFrame::ShownPlaylistID() const { return Shown_ ? Shown_->ID : -1; }

// Makes the playlist with this ID the shown one, reads its entries into the list and sets the
// commands that depend on it. An ID of -1, an ID the module does not find or a missing module
// leaves the list empty. Calling it with the ID already shown reads that playlist again.
void TPlaylistViewBaseFrame::ShowPlaylist(qint32 ID) {
  TStandardDatabaseDataModule* Module = StandardModule();
  TPlaylistEx* Playlist = Module && ID != -1 ? Module->FindPlaylist(ID) : nullptr;
  // The playlist shown read again (a refresh) keeps the entries the user had chosen.
  const TKZRSelectionMemo Kept =
      Playlist && Playlist == Shown_ ? Container_->RememberSelection() : TKZRSelectionMemo();
  Shown_ = Playlist;
  if (!Playlist) {
    actRemoveDeadFiles->setEnabled(false);
    actDeleteSelection->setEnabled(false);
    Container_->SetPlaylist(nullptr);
    Container_->ClearList();
  } else {
    SummaryFrame->ShowNoSelection();
    // Without this, ShowSingleItem would take a file that is also in the new playlist as already
    // on display and leave the empty summary standing.
    SummaryFrame->ShownItem.clear();
    // Override cursors are stacked, so this one needs the restore below; an early return added in
    // between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Container_->SetPlaylist(Playlist);
    Container_->ClearList();
    Container_->LoadPlaylist();
    // Selection can only be put back once the rows exist again. For a different playlist Kept is
    // an empty memo.
    Container_->RestoreSelection(Kept);
    QApplication::restoreOverrideCursor();
    actRemoveDeadFiles->setEnabled(true);
  }
  EnableMainActions({{QStringLiteral("actATE"), Playlist != nullptr},
                     {QStringLiteral("actExportPlaylist"), Playlist != nullptr}});
  actRandomizeList->setEnabled(Playlist != nullptr);
  actMoveUp->setEnabled(false);
  actMoveDown->setEnabled(false);
  UpdateHeaderCaption();
}

// The count is taken from the rows of the list, not from the playlist, so call this after the rows
// have changed. Without a main form there is no caption to set.
void TPlaylistViewBaseFrame::UpdateHeaderCaption() {
  if (!MainForm_) return;
  if (!Shown_)
    SetHeaderText(MainForm_, QStringLiteral("Playlist Manager - No files - (No playlist selected)"));
  else
    SetHeaderText(MainForm_, QStringLiteral("Playlist Manager - %1 - (%2)")
                                 .arg(CountText(Container_->GetCount(), QStringLiteral("file")), Shown_->DisplayName));
}

void TPlaylistViewBaseFrame::ClearCurrentItem() { Container_->ClearCurrent(); }

void TPlaylistViewBaseFrame::SelectPlaylistInMainWindow() {
  if (MainForm_ && Shown_) MainForm_->SelectPlaylist(Shown_->ID);
}

void TPlaylistViewBaseFrame::RefreshPlaylistEntry() {
  if (!Shown_) return;
  const qint32 ID = Shown_->ID;
  // The length is summed before the save and the card is renewed after it, so both the stored row
  // and the card take the new total. The caller changes the entries first.
  Shown_->UpdateTotalLength();
  if (TStandardDatabaseDataModule* Module = StandardModule()) Module->SavePlaylist(ID);
  if (PlaylistManagerPlaylistFrame1) PlaylistManagerPlaylistFrame1->RefreshPlaylist(ID);
}

// ---- The list ------------------------------------------------------------------------------

bool TPlaylistViewBaseFrame::ListHasFocus() const {
  // The window remembers its focus widget while it is inactive, so the answer does not depend on
  // this window being the active one at that moment.
  const QWidget* Focus = window()->focusWidget();
  return Focus && IsWithin(Focus, PlaylistExplorerContentsListView);
}

void TPlaylistViewBaseFrame::UpdateMoveActions() {
  actMoveUp->setEnabled(Container_->CanMoveUp());
  actMoveDown->setEnabled(Container_->CanMoveDown());
}

void TPlaylistViewBaseFrame::PlaylistExplorerContentsListViewChange() {
  // Emptying the list changes the selection too. Those changes are passed over, because the rows
  // behind them are about to go.
  if (Container_->IsClearing()) return;
  if (LeftPaneMode_ == PaneQuickTagEditor && Editor_) Editor_->FollowSelection(*Container_);
  UpdateSummary();
}

// A click on the row that is already selected sends no selection change, so the commands are
// brought up to date here. The summary itself is not redrawn for a path already shown.
void TPlaylistViewBaseFrame::PlaylistExplorerContentsListViewClick() { UpdateSummary(); }

// Brings the summary strip and the commands in line with the selection, in three cases: no row,
// one row, several rows. It may be called at any time with the same selection; a single file
// already on display is not drawn twice.
void TPlaylistViewBaseFrame::UpdateSummary() {
  const int Count = Container_->GetSelectedCount();
  if (Count == 0) {
    SummaryFrame->ShownItem.clear();
    SummaryFrame->ShowNoSelection();
    SummaryFrame->ClearPictures();
    for (QAction* A : {actDeleteSelection, actMoveUp, actMoveDown, actRemapFile}) A->setEnabled(false);
    EnableMainAction(QStringLiteral("actProperties"), false);
    return;
  }
  if (Count == 1)
    ShowSingleItem();
  else
    ShowSelection(Count);
  actDeleteSelection->setEnabled(true);
  actRemapFile->setEnabled(true);
  UpdateMoveActions();
  // The window's commands in one walk of the window: they follow every change of the selection.
  const bool Single = Count == 1;
  // Single is tested first, so the node is asked for only when one row is selected and
  // GetFirstSelected has one to give. actProperties also needs that file to be available.
  EnableMainActions({{QStringLiteral("actProperties"), Single && Container_->GetFirstSelected()->Data.Available},
                     {QStringLiteral("actRemapPath"), true},
                     {QStringLiteral("actMixTagger"), Single && Container_->IsSelectedFileItem()}});
}

// Expects exactly one selected row, as UpdateSummary makes sure; the node is used without a null
// test.
void TPlaylistViewBaseFrame::ShowSingleItem() {
  TKZRNode* Node = Container_->GetFirstSelected();
  const TKZRNodeData& D = Node->Data;
  const QString FullPath = D.FullPath();
  SummaryFrame->RenameSpeedButton->setEnabled(D.Available);
  // Selection changes and clicks can ask for the same file again, which costs nothing here.
  // ForceSummary overrides this once, for a file whose tags were read after it was shown.
  if (FullPath == SummaryFrame->ShownItem && !ForceSummary) return;
  ForceSummary = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SummaryFrame->ShowItem(D.Path, D.FileName, true);
  // Held comes first, so a busy file is shown as busy whatever was read of it before. Details need
  // both tags that were read and a file that is there; anything else is shown as unknown.
  if (D.Held)
    ShowHeldDetails(*SummaryFrame, true);
  else if (D.TagsRead && D.Available)
    ShowItemDetails(*SummaryFrame, D);
  else
    ShowUnknownDetails(*SummaryFrame, true);
  QAction* Summary = MainAction(QStringLiteral("actSummaryPanel"));
  // Pictures are loaded only for a file that was read, is available and has at least one, and not
  // while the summary panel is switched off. If the main window has no such command, the panel
  // counts as on.
  if (D.TagsRead && D.Available && D.PictureCount > 0 && (!Summary || Summary->isChecked())) {
    LoadSummaryPictures(*SummaryFrame, FullPath, MainForm_);
  } else {
    SummaryFrame->ClearPictures();
  }
  SummaryFrame->ShownItem = FullPath;
  QApplication::restoreOverrideCursor();
}

void TPlaylistViewBaseFrame::ShowSelection(int Count) {
  // Forgotten here so that going back from several rows to the earlier single file draws its
  // summary again.
  SummaryFrame->ShownItem.clear();
  SummaryFrame->ClearPictures();
  QAction* Summary = MainAction(QStringLiteral("actSummaryPanel"));
  // With the panel switched off only the count is shown; the totals over the selection are not
  // gathered.
  if (Summary && !Summary->isChecked()) {
    SummaryFrame->SetSelectedCount(Count);
    return;
  }
  SummaryFrame->ShowMultipleItems();
  SummaryFrame->SetSelectedCount(Count);
  TSelectionStruct Stats;
  Container_->GetSelectionStats(Stats);
  ShowSelectionDetails(*SummaryFrame, Stats);
}

// ---- Commands ------------------------------------------------------------------------------

void TPlaylistViewBaseFrame::actDeleteSelectionExecute() {
  Container_->DeleteSelected();
  UpdateHeaderCaption();
  UpdateSummary();
}

void TPlaylistViewBaseFrame::actRemoveDeadFilesExecute() {
  // One search at a time: the flag stays set until UnavailableRemoved clears it.
  if (LookingForUnavailable_) return;
  // Every entry's file is looked at again, off the window's thread; the window answers
  // meanwhile and shows that it works.
  Container_->RemoveUnavailable();
  // If nothing is running after the call, no later signal would take the cursor off again, so none
  // is set.
  if (!Container_->RemovingUnavailable()) return;
  LookingForUnavailable_ = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  if (MainForm_) MainForm_->SetStatusText(QStringLiteral("Looking for unavailable files..."), 2);
}

void TPlaylistViewBaseFrame::UnavailableRemoved(const QStringList& Files, bool Applied) {
  // Clearing the flag and testing its old value in one step keeps the restore matched to the one
  // cursor that was set; without a set cursor nothing is restored.
  if (std::exchange(LookingForUnavailable_, false)) QApplication::restoreOverrideCursor();
  if (MainForm_) MainForm_->SetStatusText(QString(), 2);
  // When nothing was applied, the list on display belongs to another playlist, so its caption and
  // summary are left as they are.
  if (!Applied) {
    if (MainForm_)
      MainForm_->SetStatusText(
          QStringLiteral("Remove Unavailable Files stopped: another playlist was shown meanwhile."), 2);
    return;
  }
  SelectPlaylistInMainWindow();
  UpdateHeaderCaption();
  UpdateSummary();
  const QString Name = Shown_ ? Shown_->DisplayName : QString();
  platform::dialogs().MessageDlg(
      Files.isEmpty()
          ? QStringLiteral("Every file of the playlist \"%1\" is there: nothing was removed.").arg(Name)
          : QStringLiteral("%1 removed from the playlist \"%2\", the files are not there:\r\r%3")
                .arg(CountText(Files.size(), QStringLiteral("entry"), QStringLiteral("entries")), Name,
                     ListedForMessage(Files)),
      platform::MsgType::Information, platform::OK);
}

void TPlaylistViewBaseFrame::actRandomizeListExecute() { Container_->Randomize(); }

void TPlaylistViewBaseFrame::actMoveUpExecute() {
  Container_->MoveSelectionBy(-1);
  // A move can bring the selection to the top or the bottom, so both commands are asked for anew.
  UpdateMoveActions();
}

void TPlaylistViewBaseFrame::actMoveDownExecute() {
  Container_->MoveSelectionBy(1);
  UpdateMoveActions();
}

void TPlaylistViewBaseFrame::actRemapFileExecute() {
  TKZRNode* Node = Container_->GetFirstSelected();
  if (!Node || !ChooseRemapPath) return;
  QString NewPath;
  // With several rows selected only the first is remapped. A cancelled dialog or an empty path
  // changes nothing.
  if (ChooseRemapPath(Node->Data.FullPath(), NewPath) && !NewPath.isEmpty()) Container_->RemapFirstSelected(NewPath);
}

void TPlaylistViewBaseFrame::actDBLClickExecute() {
  Log_.Log(QStringLiteral("PLM"), QStringLiteral("Doubleklick: %1").arg(DblClickAction));
  // The command list below is ordered by the stored number. Its place 0 is null because that
  // action is done here by the container; place 1 is "actATE" and place 5 "actEnqueueToWinamp".
  if (DblClickAction == 0) Container_->SetCurrentToFocused();
  RunDoubleClickCommand(DblClickAction, {nullptr, "actATE", "actSyncTags", "actWipeTags", "actDTEWizard", "actEnqueueToWinamp"});
}

void TPlaylistViewBaseFrame::actWipeTagsExecute() { RunMainAction(QStringLiteral("actWipeTags")); }

// Only the list and the manager carry this action, so when the focus is not in the list, the key
// was meant for the manager's playlist.
void TPlaylistViewBaseFrame::actDeleteExecute() {
  if (ListHasFocus())
    actDeleteSelection->trigger();
  else if (QAction* Remove = ManagerAction(QStringLiteral("actRemovePlaylist")))
    Remove->trigger();
}

void TPlaylistViewBaseFrame::actReadAllUnreadTagsExecute() { Container_->ReadAllUnread(); }

void TPlaylistViewBaseFrame::ReadPlayingItemTags() {
  // Tags of the playing file are fetched here in read mode 1 only. ForceSummary then makes the
  // summary draw the file again, although its path has not changed.
  if (Container_->ReadMode() != 1) return;
  Container_->ReadPlayingTags();
  ForceSummary = true;
  UpdateSummary();
}

// Serves two objects: the list itself for key presses and its viewport for drags. Returning true
// ends the event here, and what is not handled goes to the base class.
bool TPlaylistViewBaseFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == PlaylistExplorerContentsListView && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    // While the tag editor is open actDelete has no shortcut, so the key reaches the list as a
    // plain key press; this keeps it working for the rows.
    if (Key == Qt::Key_Delete) {
      actDeleteSelection->trigger();
      return true;
    }
  }
  if (Watched == PlaylistExplorerContentsListView->viewport()) {
    // Files from the shell arrive as local file addresses; rows dragged inside the list
    // are the list model's own business.
    const auto Type = Event->type();
    if (Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::Drop) {
      // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves all three
      // types.
      auto* Drop = static_cast<QDropEvent*>(Event);
      if (Drop->source() == PlaylistExplorerContentsListView || !Drop->mimeData()->hasUrls()) return false;
      // Without a playlist there is nowhere to add files. Returning true after ignore() keeps the
      // list from accepting the drag after all.
      if (!Shown_) {
        Drop->ignore();
        return true;
      }
      // Reports a copy to the source of the drag. After a reported move it could delete the
      // originals, to which the new entries point.
      Drop->setDropAction(Qt::CopyAction);
      Drop->accept();
      if (Type == QEvent::Drop) DropFiles(localFiles(Drop->mimeData()));
      return true;
    }
  }
  return TViewBaseFrame::eventFilter(Watched, Event);
}

// Adds the dropped files to the end of the work in one go: the playlist is saved once after the
// loop, and not at all when no file was taken.
void TPlaylistViewBaseFrame::DropFiles(const QStringList& Paths) {
  if (!Shown_) return;
  bool Added = false;
  for (const QString& Path : Paths) {
    // Folders, missing files and files that IsAudioFile turns down are skipped without a message.
    if (!QFileInfo(Path).isFile() || !IsAudioFile(Path)) continue;
    Container_->AddFile(Path);
    Added = true;
  }
  if (!Added) return;
  RefreshPlaylistEntry();
  UpdateHeaderCaption();
}

// ---- Renaming from the summary ---------------------------------------------------------------

bool TPlaylistViewBaseFrame::RenameSelected(const QString& OldPath, const QString& NewPath) {
  // Repeats until the rename succeeds or the user does not choose Retry; true means the file has
  // its new name on disk.
  for (;;) {
    {
      // Lives in a block of its own, so it ends before the message box opens and covers no more
      // than the rename.
      ShellNotificationsOff Quiet(MainForm_);
      // A rename never replaces another file: the target must not exist.
      if (platform::fileops::rename(OldPath, NewPath)) return true;
    }
    if (platform::dialogs().MessageDlg(kRenameFailed.arg(OldPath), platform::MsgType::Information,
                                       platform::Retry | platform::Cancel) != platform::Retry)
      return false;
    // The player may hold the file: it lets go, and the rename is tried again.
    if (StandardModule() && StandardModule()->Player) StandardModule()->Player->Close();
  }
}

// Renames the file of the first selected row from the summary's edit, in this order: check the
// typed name, rename on disk, then bring the entry, the summary, the editor and the main window up
// to date. A failure or Cancel before the rename leaves all of them unchanged.
void TPlaylistViewBaseFrame::SummaryFrameRenameSpeedButtonClick() {
  TKZRNode* Node = Container_->GetFirstSelected();
  if (!Node) return;
  const QString Old = Node->Data.FullPath();
  const QString Typed = SummaryFrame->FilenameEdit->text();
  if (!PlainFileName(Typed)) {
    platform::dialogs().MessageDlg(kNotOneName.arg(Typed), platform::MsgType::Information, platform::OK);
    return;
  }
  const QString OldName = QFileInfo(Old).fileName();
  const QString NewName = Typed + OldName.right(4);
  // The same name again would only fail, since the target of a rename must not exist.
  if (NewName == OldName) return;
  const QString New = QFileInfo(Old).path() + QLatin1Char('/') + NewName;
  if (!RenameSelected(Old, New)) return;
  // Done only after the file has its new name on disk, so a cancelled rename never leaves the
  // entry pointing at a file that does not exist.
  Container_->RemapFirstSelected(New);
  SummaryFrame->ShowItem(Node->Data.Path, NewName, true);
  // Keeps the remembered path in step with the summary, so the next UpdateSummary recognises the
  // file instead of drawing it again.
  SummaryFrame->ShownItem = New;
  // The open editor still holds the old path, where there is no longer a file to write to.
  if (LeftPaneMode_ == PaneQuickTagEditor && Editor_) Editor_->SetFileName(New);
  // The library's records, the other playlists and the other lists take its new name too.
  if (MainForm_) MainForm_->FileRenamed(Old, New);
}

// ---- Tasks and the player ----------------------------------------------------------------

void TPlaylistViewBaseFrame::SetupOutlookTasks() {
  // Replaces the main window's task shortcuts with this view's: the manager's commands first, then
  // the main window's wizards and its enqueue command. A name without an action is left out.
  if (!MainForm_) return;
  MainForm_->ClearTaskShortcuts();
  for (const char* Name : {"actNewPlaylist", "actEditPlaylist", "actAddFiles", "actAddDirectory",
                           "actExportSelectedPlaylist", "actSetAsDefault"})
    if (QAction* A = ManagerAction(QLatin1String(Name))) MainForm_->AddTaskShortcut(A);
  for (const char* Name : {"actCDDBWizard", "actDTEWizard", "actFRWizard", "actEnqueueToWinamp"})
    if (QAction* A = MainAction(QLatin1String(Name))) MainForm_->AddTaskShortcut(A);
}

// The view keeps ownership; the pointer is good until the destructor resets the container.
TKZRContainer* TPlaylistViewBaseFrame::PlayerContainer() { return Container_.get(); }
