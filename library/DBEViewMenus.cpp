// The database explorer's menus, tool-bar drop-downs and tasks: the window's commands and
// the action module's found by their names, the view's own and its sub-views' commands.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "controls/KZRSpeedButton.h"
#include "core/ViewFrameSupport.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"

void TDBEViewBaseFrame::BuildMenus() {
  const auto resolve = [this](const QString& Name) -> QList<QAction*> {
    if (Name == QLatin1String("#rating")) return RatingActions;
    if (Name == QLatin1String("#playlists")) return {miPlaylists->menuAction()};
    if (QAction* Own = findChild<QAction*>(Name, Qt::FindDirectChildrenOnly)) return {Own};
    if (Name == QLatin1String("actClear")) return {DBELibraryVolumeFrame1->actClearContents};
    if (Name == QLatin1String("actAlbumReport")) return {DBEAlbumViewFrame1->actReport};
    if (QAction* Tree = DBELibraryVolumeFrame1->findChild<QAction*>(Name, Qt::FindDirectChildrenOnly)) return {Tree};
    if (QAction* A = MainAction(Name)) return {A};
    return {};
  };
  const TViewMenuEntries TagEditors{{"actDTEWizard"}, {"actCDDBWizard"}, {"actATE"}, {"actMixTagger"}, {"-"},
                                    {"actLyrics3TagEditor"}};
  const TViewMenuEntries Advanced{{"actRemapPath"}, {"actRemapFilename"}, {"-"}, {"actExtractTags"}, {"actImportTags"},
                                  {"-"}, {"actExtractAttachedPictures"}, {"-"}, {"actFilenameChanger"}, {"-"},
                                  {"actMPEGAnalyzer"}};
  const TViewMenuEntries SwitchTags{{"actSwitchArtistAlbum"}, {"actSwitchArtistTitle"}, {"actSwitchCommentTitle"},
                                    {"-"}, {"actSwitchTagsCustom"}};
  const TViewMenuEntries RemoveTags{{"actClearAll"}, {"actClearID31"}, {"actClearID32"}, {"actClearL32"}, {"-"},
                                    {"actClearOgg"}, {"-"}, {"actWipeTags"}};
  const TViewMenuEntries Browse{{"actBrowseArtistListView"}, {"actBrowseAlbumListView"}, {"actBrowseGenreListView"}};
  const TViewMenuEntries Rating{{"#rating"}};
  const struct {
    QWidget* Target;
    TViewMenuEntries Entries;
  } Places[] = {
      {ListViewPopupMenu,
       {{"=Tag Editors", TagEditors},
        {"=Tools",
         {{"actEditDBItems"}, {"-"}, {"actFRWizard"}, {"-"}, {"actExportPlaylist"}, {"actBasicReport"},
          {"actCDBWizard"}, {"-"}, {"=Advanced", Advanced}}},
        {"=Add", {{"actAddToNewPlaylist"}, {"#playlists"}}},
        {"=Browse", Browse},
        {"=Rating", Rating},
        {"-"}, {"actSyncTags"}, {"=Switch Tags", SwitchTags}, {"=Remove Tags", RemoveTags}, {"-"},
        {"actCopyFiles"}, {"actMoveFiles"}, {"actDeleteFiles"}, {"-"}, {"actDelete"}, {"-"},
        {"actEnqueueToWinamp"}, {"-"}, {"actProperties"}}},
      {NormalViewPopupMenu,
       {{"=New", {{"actNewCollection"}, {"actNewVolume"}, {"-"}, {"actCreatePlaylist"}}},
        {"=Add", {{"actAddFiles"}, {"actAddDirectories"}}},
        {"-"}, {"actReadAliasContents"}, {"-"}, {"actClear"}, {"actDelete"}, {"-"}, {"actSynchronizeVolume"},
        {"-"}, {"actDBStatistics"}, {"-"}, {"actNormalViewProperties"}}},
      {EditEmbedMenu,
       {{"actCopyFiles"}, {"actMoveFiles"}, {"actDeleteFiles"}, {"-"}, {"actDelete"}, {"-"}, {"actSelectAll"},
        {"actSelectNone"}, {"actSelectInverted"}, {"actSelectAllUnavailable"}, {"-"}, {"=Rating", Rating}}},
      {ToolsEmbedMenu,
       {{"=Tag Editors", TagEditors}, {"actEditDBItems"}, {"-"}, {"actFRWizard"}, {"actBasicReport"},
        {"actCDBWizard"}, {"-"}, {"actSyncTags"}, {"=Switch Tags", SwitchTags}, {"=Remove Tags", RemoveTags},
        {"-"}, {"=Browse", Browse}, {"-"}, {"actBackup"}, {"actRestore"}, {"-"}, {"=Advanced", Advanced}}},
      {FileEmbedMenu,
       {{"=Database",
         {{"actNewDB"}, {"actNewCollection"}, {"actNewVolume"}, {"-"}, {"actAddToDatabaseAssistant"},
          {"actAddCDAssistant"}, {"-"}, {"actSynchronizeVolume"}, {"-"}, {"actConnectDatabase"},
          {"actDBStatistics"}}},
        {"=Playlist", {{"actExportPlaylist"}, {"-"}, {"actCreatePlaylist"}}},
        {"-"}, {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}, {"-"}, {"actExit"}}},
      {PlayEmbedMenu,
       {{"actPreviousTrack"}, {"actPlay"}, {"actPause"}, {"actStop"}, {"actNextTrack"}, {"-"},
        {"actEnqueueToWinamp"}, {"-"}, {"actVolume"}}},
      {HeaderPopupMenu, {{"actConfigureColumns"}, {"actAutoFitColumns"}}},
      {DeleteTagsPopupMenu, RemoveTags},
      {AddItemsPopupMenu, {{"actAddToDatabaseAssistant"}, {"actAddCDAssistant"}}},
      {BrowseByPopupMenu, {{"actBrowseAlbumListView"}, {"actBrowseArtistListView"}, {"actBrowseGenreListView"}}},
      {ReportPopupMenu, {{"actBasicReport"}, {"actAlbumReport"}}},
      {FrameToolBar,
       {{"actCreateMP3ExplorerView"}, {"actCreateDBExplorerView"}, {"actCreatePlaylistExplorerView"}, {"-"},
        {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}, {"-"}}},
      {ToolsToolBar,
       {{"actDTEWizard"}, {"actCDDBWizard"}, {"actLyrics3TagEditor"}, {"actEditDBItems"}, {"-"}, {"actFRWizard"},
        {"-"}, {"actExportPlaylist"}}},
  };
  for (const auto& Place : Places) FillViewMenu(Place.Target, Place.Entries, resolve);
  // "Open Database..." and "New Volume..." are the File menu's names of two commands: entries
  // of their own there that run them and follow their enabled state.
  for (QMenu* Menu : FileEmbedMenu->findChildren<QMenu*>()) {
    for (auto [Command, Caption] : {std::pair{actConnectDatabase, "Open Database..."},
                                    std::pair{DBELibraryVolumeFrame1->actNewVolume, "New Volume..."}}) {
      if (!Menu->actions().contains(Command)) continue;
      auto* Entry = new QAction(QLatin1String(Caption), Menu);
      Entry->setObjectName(Command->objectName() + QStringLiteral("Entry"));
      Entry->setEnabled(Command->isEnabled());
      connect(Entry, &QAction::triggered, Command, &QAction::trigger);
      connect(Command, &QAction::changed, Entry, [Entry, Command] { Entry->setEnabled(Command->isEnabled()); });
      Menu->insertAction(Command, Entry);
      Menu->removeAction(Command);
    }
  }
  // The frame tool bar: refresh (forgetting the list query first), the moves, the panes.
  // Refresh is a command of the bar, as the others are, so that the overflow menu offers it.
  auto* Refresh = new QAction(QStringLiteral("Refresh"), FrameToolBar);
  Refresh->setObjectName(QStringLiteral("ToolButton6Entry"));
  connect(Refresh, &QAction::triggered, this, &TDBEViewBaseFrame::ToolButton6Click);
  FrameToolBar->addAction(Refresh);
  RefreshToolButton = qobject_cast<QToolButton*>(FrameToolBar->widgetForAction(Refresh));
  RefreshToolButton->setObjectName(QStringLiteral("ToolButton6"));
  FrameToolBar->addActions({actMoveUp, actMoveDown});
  FrameToolBar->addSeparator();
  AddPaneToggles(FrameToolBar, {ShortCutSpeedButton, FoldersSpeedButton, SummarySpeedButton, QFilterSpeedButton},
                 MainObject_);
  // Drop-down buttons of the tools tool bar.
  const struct {
    const char* Name;
    QAction* Default;
    QMenu* Menu;
  } DropDowns[] = {{"RemoveTagsToolButton", actWipeTags, DeleteTagsPopupMenu},
                   {"ReportToolButton", MainAction(QStringLiteral("actBasicReport")), ReportPopupMenu},
                   {"AddToPlaylistToolButton", MainAction(QStringLiteral("actAddToDefaultPlaylist")), PlaylistsPopupMenu},
                   {"AddItemsToolButton", MainAction(QStringLiteral("actAddToDatabaseAssistant")), AddItemsPopupMenu},
                   {"BrowseByToolButton", actBrowseAlbumListView, BrowseByPopupMenu}};
  // Each drop-down is also a command of the bar, so that a window too narrow for it offers
  // it in the bar's overflow menu (»); a button put on the bar as a widget of its own is left
  // out of that menu, which then stays grey. There it is a sub-menu with the drop-down's
  // entries as they are when it opens (the playlists change), taken over rather than moved:
  // the drop-down keeps its menu. The button shows and runs the default command and opens
  // its menu from its arrow.
  for (const auto& D : DropDowns) {
    auto* Entry = new QAction(D.Default ? D.Default->text() : D.Menu->title(), ToolsToolBar);
    Entry->setObjectName(QLatin1String(D.Name) + QStringLiteral("Entry"));
    if (D.Default) Entry->setIcon(D.Default->icon());
    auto* Offered = new QMenu(ToolsToolBar);
    Offered->setObjectName(QLatin1String(D.Name) + QStringLiteral("Menu"));
    connect(Offered, &QMenu::aboutToShow, Offered, [Offered, Menu = D.Menu] {
      Offered->clear();
      Offered->addActions(Menu->actions());
      Offered->setDefaultAction(Menu->defaultAction());
    });
    Entry->setMenu(Offered);
    ToolsToolBar->addAction(Entry);
    auto* B = qobject_cast<QToolButton*>(ToolsToolBar->widgetForAction(Entry));
    B->setObjectName(QLatin1String(D.Name));
    if (D.Default) B->setDefaultAction(D.Default);
    B->setMenu(D.Menu);
    B->setPopupMode(QToolButton::MenuButtonPopup);
  }
  BrowseByPopupMenu->setDefaultAction(actBrowseAlbumListView);
  RebuildPlaylistMenus();
}

void TDBEViewBaseFrame::RebuildPlaylistMenus() {
  FillPlaylistMenus(miPlaylists, PlaylistsPopupMenu, MainAction(QStringLiteral("actAddToNewPlaylist")), StandardModule());
}

void TDBEViewBaseFrame::SetupOutlookTasks() {
  if (!MainForm_) return;
  MainForm_->ClearTaskShortcuts();
  for (const char* Name : {"actAddToDatabaseAssistant", "actAddToDefaultPlaylist", "actEditDBItems", "actSearchView",
                           "actCDDBWizard", "actDTEWizard", "actFRWizard", "actEnqueueToWinamp"}) {
    QAction* A = QLatin1String(Name) == QLatin1String("actSearchView") ? actSearchView : MainAction(QLatin1String(Name));
    if (A) MainForm_->AddTaskShortcut(A);
  }
}

