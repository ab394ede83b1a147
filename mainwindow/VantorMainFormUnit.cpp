// The main window's life cycle and layout: creation of its modules and first view, the
// first activation (placement and panes restored, last view opened), closing (state
// stored, player stopped, playlists saved, session files removed) and destruction.
#include "mainwindow/VantorMainFormUnit.h"

#include "oquin/OquinViewFrameUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "controls/FitScrollArea.h"
#include "controls/FramePlacement.h"
#include "controls/KZRElidedLabel.h"
#include "controls/ScreenFit.h"
#include "core/CapitalizerSettings.h"
#include "core/CollapsiblePanel.h"
#include "core/CommandLineSwitch.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/LogClassUnit.h"
#include "core/MainFormTexts.h"
#include "core/MultInst.h"
#include "core/ProgramVersion.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/ViewFrameSupport.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/SelectAliasToolBaseFormUnit.h"
#include "library/SelectCollectionToolBaseFormUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/ControlBar.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormPlacement.h"
#include "mainwindow/MainFormSessionFiles.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/MediaChangeWatcher.h"
#include "mainwindow/OutlookBarUnit.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "mainwindow/SelectCDToolBaseFormUnit.h"
#include "mainwindow/SplashForm.h"
#include "mainwindow/StartupTimes.h"
#include "mainwindow/TrayIconUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/shell_watcher.h"
#include "playback/CUEPointsHandlerUnit.h"
#include "playback/FMODClassUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "tags/CapitalizerUnit.h"
#include "templates/FilenameToTagUnit.h"

namespace {

QWidget* makeHostPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return panel;
}

QAction* makeAction(QObject* parent, const char* name, const QString& caption, bool checkable = false) {
  auto* action = new QAction(caption, parent);
  action->setObjectName(QLatin1String(name));
  action->setCheckable(checkable);
  return action;
}

}  // namespace

// The one version of the program, as the build declares it.
QString TVantorMainForm::MainCaption() { return ProgramCaption(); }

TVantorMainForm::TVantorMainForm(QWidget* parent, TMainFormStartup Startup)
    : QMainWindow(parent), Startup_(std::move(Startup)) {
  StartupTimes::Mark("main window created");
  HeldSettingsWrites_ = std::make_unique<platform::RegistryBatch>();
  setObjectName(QStringLiteral("VantorMainForm"));
  resize(kDefaultWidth, kDefaultHeight);
  BuildActions();
  BuildLayout();
  BuildMenus();
  try {
    FormCreate();
  } catch (const TVantorDataModuleFatalError& e) {
    // Like the standard database: its message has been shown, start-up ends with code 1.
    FormDestroy();
    throw TStandardDatabaseFatalError(e.what());
  } catch (...) {
    // The modules made so far go in the designed order; Qt's own clean-up does the rest.
    FormDestroy();
    throw;
  }
}

TVantorMainForm::~TVantorMainForm() {
  MultInst::SetActivationHandler(nullptr);
  // The parts store their layouts as they go: one write of the settings file for all of
  // them and for what the close stored.
  std::unique_ptr<platform::RegistryBatch> settingsWrites = std::move(HeldSettingsWrites_);
  if (!settingsWrites) settingsWrites = std::make_unique<platform::RegistryBatch>();
  FormDestroy();
  ReportSettingsWrites(*settingsWrites);
}

void TVantorMainForm::ReportSettingsWrites(platform::RegistryBatch& Batch) {
  if (!Batch.commit())
    platform::dialogs().MessageDlg(Batch.errorString(), platform::MsgType::Error, platform::MsgButton::OK);
}

void TVantorMainForm::BuildActions() {
  actCreateMP3ExplorerView = makeAction(this, "actCreateMP3ExplorerView", QStringLiteral("Audio File Explorer"), true);
  actCreateDBExplorerView = makeAction(this, "actCreateDBExplorerView", QStringLiteral("Database Explorer"), true);
  actCreatePlaylistExplorerView =
      makeAction(this, "actCreatePlaylistExplorerView", QStringLiteral("Playlist Explorer"), true);
  MP3Explorer1 = makeAction(this, "MP3Explorer1", actCreateMP3ExplorerView->text(), true);
  miDBEView = makeAction(this, "miDBEView", actCreateDBExplorerView->text(), true);
  PlaylistExplorer1 = makeAction(this, "PlaylistExplorer1", actCreatePlaylistExplorerView->text(), true);
  const std::pair<QAction*, QAction*> viewItems[] = {{MP3Explorer1, actCreateMP3ExplorerView},
                                                     {miDBEView, actCreateDBExplorerView},
                                                     {PlaylistExplorer1, actCreatePlaylistExplorerView}};
  for (int i = 0; i < 3; ++i) {
    // Plain variables, not a structured binding: lambdas capture only variables.
    QAction* item = viewItems[i].first;
    QAction* action = viewItems[i].second;
    item->setEnabled(action->isEnabled());
    item->setToolTip(action->toolTip());
    connect(item, &QAction::triggered, this, [this, action, i] {
      action->trigger();
      MarkOutlookItem(i);
    });
  }
  connect(actCreateMP3ExplorerView, &QAction::triggered, this, &TVantorMainForm::actCreateMP3ExplorerViewExecute);
  connect(actCreateDBExplorerView, &QAction::triggered, this, &TVantorMainForm::actCreateDBExplorerViewExecute);
  connect(actCreatePlaylistExplorerView, &QAction::triggered, this,
          &TVantorMainForm::actCreatePlaylistExplorerViewExecute);
  for (int i = 0; i < 5; ++i) {
    miView[i] = makeAction(this, QStringLiteral("miView%1").arg(i + 1).toLatin1().constData(), QString());
    miView[i]->setVisible(false);
  }

  actHideShowOutlookPane = makeAction(this, "actHideShowOutlookPane", QStringLiteral("Shortcuts"), true);
  actHideShowFolders = makeAction(this, "actHideShowFolders", QStringLiteral("Folders"), true);
  actSummaryPanel = makeAction(this, "actSummaryPanel", QStringLiteral("Summary"), true);
  actHideShowDBEFilter = makeAction(this, "actHideShowDBEFilter", QStringLiteral("Quick Filter"), true);
  actGenericRefresh = makeAction(this, "actGenericRefresh", QStringLiteral("Refresh"));
  actGenericRefresh->setShortcut(QKeySequence(Qt::Key_F5));
  connect(actHideShowOutlookPane, &QAction::triggered, this, &TVantorMainForm::actHideShowOutlookPaneExecute);
  connect(actHideShowFolders, &QAction::triggered, this, &TVantorMainForm::actHideShowFoldersExecute);
  connect(actSummaryPanel, &QAction::triggered, this, &TVantorMainForm::actSummaryPanelExecute);
  connect(actHideShowDBEFilter, &QAction::triggered, this, &TVantorMainForm::actHideShowDBEFilterExecute);
  connect(actGenericRefresh, &QAction::triggered, this, &TVantorMainForm::actGenericRefreshExecute);

  actExit = makeAction(this, "actExit", QStringLiteral("E&xit"));
  actHelp = makeAction(this, "actHelp", QStringLiteral("Help"));
  actHelp->setShortcut(QKeySequence::HelpContents);
  ReleaseNotes1 = makeAction(this, "ReleaseNotes1", QStringLiteral("Release Notes"));
  actAbout = makeAction(this, "actAbout", QStringLiteral("About..."));
  actVantorWebSite = makeAction(this, "actVantorWebSite", QStringLiteral("Official Website"));
  actVantorWebSite->setToolTip(QStringLiteral("Visit Vantor² Website"));
  OfficialOquinhomepage1 = makeAction(this, "OfficialOquinhomepage1", QStringLiteral("Official Oquin Website"));
  Support1 = makeAction(this, "Support1", QStringLiteral("Get Support"));
  CDDBWebSite1 = makeAction(this, "CDDBWebSite1", QStringLiteral("CDDB - The free CD database"));
  connect(actExit, &QAction::triggered, this, &TVantorMainForm::actExitExecute);
  connect(actHelp, &QAction::triggered, this, &TVantorMainForm::actHelpExecute);
  connect(ReleaseNotes1, &QAction::triggered, this, &TVantorMainForm::ReleaseNotes1Click);
  connect(actAbout, &QAction::triggered, this, &TVantorMainForm::actAboutExecute);
  connect(actVantorWebSite, &QAction::triggered, this,
          [this] { OpenLink(QStringLiteral("Website"), QStringLiteral("https://vantor2.example.org/")); });
  connect(OfficialOquinhomepage1, &QAction::triggered, this,
          [this] { OpenLink(QStringLiteral("Oquin Website"), QStringLiteral("https://oquin.example.org/")); });
  connect(Support1, &QAction::triggered, this,
          [this] { OpenLink(QStringLiteral("Support"), QStringLiteral("https://vantor2.example.org/support/")); });
  connect(CDDBWebSite1, &QAction::triggered, this,
          [this] { OpenLink(QStringLiteral("CDDB Website"), QStringLiteral("https://gnudb.org/")); });
}

void TVantorMainForm::BuildLayout() {
  // Tool bars and host panels live on one control bar under the menu bar.
  MainControlBar = new TControlBar(this);
  MainControlBar->setObjectName(QStringLiteral("MainControlBar"));
  MenuToolBar = new QToolBar(MainControlBar);
  MenuToolBar->setObjectName(QStringLiteral("MenuToolBar"));
  ToolbarHostPanel = makeHostPanel(MainControlBar, "ToolbarHostPanel");
  PlayerHostPanel = makeHostPanel(MainControlBar, "PlayerHostPanel");
  ToolsHostPanel = makeHostPanel(MainControlBar, "ToolsHostPanel");
  // The player bar joins once the standard data module exists. The names are the bands'
  // in the bar's context menu.
  const std::pair<QWidget*, const char*> bands[] = {{MenuToolBar, "Menu"},
                                                    {ToolbarHostPanel, "Views"},
                                                    {PlayerHostPanel, "Playlists"},
                                                    {ToolsHostPanel, "Tools"}};
  for (const auto& [band, caption] : bands) MainControlBar->AddBand(band, QLatin1String(caption));
  auto* controlBarHolder = new QToolBar(this);
  controlBarHolder->setObjectName(QStringLiteral("MainControlBarHolder"));
  controlBarHolder->setMovable(false);
  controlBarHolder->addWidget(MainControlBar);
  addToolBar(Qt::TopToolBarArea, controlBarHolder);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("CentralPanel"));
  auto* centralLayout = new QHBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  MainSplitter = new QSplitter(Qt::Horizontal, central);
  MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  MainSplitter->setChildrenCollapsible(false);
  centralLayout->addWidget(MainSplitter);

  SplitterrmPanel = new TCollapsiblePanel(MainSplitter);
  SplitterrmPanel->setObjectName(QStringLiteral("SplitterrmPanel"));
  SplitterrmPanel->SetRememberedWidth(kShortcutPaneWidth);
  // The outlook bar joins once the standard data module exists.
  auto* paneLayout = new QVBoxLayout(SplitterrmPanel);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  connect(SplitterrmPanel, &TCollapsiblePanel::widthChanged, this, &TVantorMainForm::SplitterrmPanelResize);

  auto* right = new QWidget(MainSplitter);
  right->setObjectName(QStringLiteral("TopPanel"));
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  HeaderMainPanel = new QWidget(right);
  HeaderMainPanel->setObjectName(QStringLiteral("HeaderMainPanel"));
  auto* headerLayout = new QHBoxLayout(HeaderMainPanel);
  HeaderPanelImage = new QLabel(HeaderMainPanel);
  HeaderPanelImage->setObjectName(QStringLiteral("HeaderPanelImage"));
  HeaderTopLabel = new TKZRElidedLabel(QStringLiteral("Audio File Explorer"), HeaderMainPanel);
  HeaderTopLabel->setObjectName(QStringLiteral("HeaderTopLabel"));
  QFont headerFont = HeaderTopLabel->font();
  headerFont.setBold(true);
  headerFont.setPointSize(headerFont.pointSize() + 4);
  HeaderTopLabel->setFont(headerFont);
  headerLayout->addWidget(HeaderPanelImage);
  headerLayout->addWidget(HeaderTopLabel, 1);
  ClientContainerPanel = new QStackedWidget(right);
  ClientContainerPanel->setObjectName(QStringLiteral("ClientContainerPanel"));
  rightLayout->addWidget(HeaderMainPanel);
  rightLayout->addWidget(ClientContainerPanel, 1);
  MainSplitter->addWidget(SplitterrmPanel);
  MainSplitter->addWidget(right);
  MainSplitter->setStretchFactor(0, 0);
  MainSplitter->setStretchFactor(1, 1);
  CentralScrollBox = new TFitScrollArea(central, this);
  CentralScrollBox->setObjectName(QStringLiteral("CentralScrollBox"));
  setCentralWidget(CentralScrollBox);

  MainStatusBar = new QStatusBar(this);
  MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
  for (int i = 0; i < 3; ++i) {
    // The last panel takes the room the others leave and shows its notices (a missing CD
    // drive, the playing track) shortened to it: a long notice never widens the window
    // past a small screen.
    StatusPanels[i] = i == 2 ? new TKZRElidedLabel(QString(), MainStatusBar) : new QLabel(MainStatusBar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    MainStatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
  }
  StatusPanels[0]->setMinimumWidth(120);
  StatusPanels[1]->setMinimumWidth(160);
  setStatusBar(MainStatusBar);
  ScreenFit_ = TScreenFit::Install(this, CentralScrollBox);

  SHChangeNotify = new platform::ShellWatcher(this);
  SHChangeNotify->setObjectName(QStringLiteral("SHChangeNotify"));
  ShellChangeHandler = new TShellChangeHandler(*this, SHChangeNotify, this);
  ShellChangeHandler->setObjectName(QStringLiteral("ShellChangeHandler"));
}

void TVantorMainForm::CreateComponents() {
  // The player bar: its actions are the window's player commands.
  PlayerDIBImageContainer = new TPlayerControls(MainControlBar, this, StandardDataModule_);
  MainControlBar->AddBand(PlayerDIBImageContainer, QStringLiteral("Player"));
  PlayerStatusLabel = PlayerDIBImageContainer->PlayerStatusLabel;
  PlayerTimeLabel = PlayerDIBImageContainer->PlayerTimeLabel;
  CUEPointsPopupMenu = PlayerDIBImageContainer->CUEPointsPopupMenu;
  // The shortcut pane: the three views, the folder shortcuts and the current view's tasks.
  OutlookBar = new TOutlookBar(SplitterrmPanel, StandardDataModule_);
  SplitterrmPanel->layout()->addWidget(OutlookBar);
  for (QAction* view : {actCreateMP3ExplorerView, actCreateDBExplorerView, actCreatePlaylistExplorerView})
    OutlookBar->AddViewShortcut(view);
  OutlookBar->LoadShortcuts();
  connect(OutlookBar, &TOutlookBar::GroupChanged, this, [this](int Group) { OutlookGroup_ = Group; });
  connect(OutlookBar, &TOutlookBar::NavigateTo, this, [this](const QString& Path) {
    actCreateMP3ExplorerView->trigger();
    if (TMainFormFolderView* folder = FolderView()) folder->TreeFrame()->BrowseTo(Path);
  });
  TrayIcon = new TTrayIconController(this, this);
  TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  // Media changes of the optical drives found at start.
  QStringList drives = StandardDataModule_->CDDrives.split(u',', Qt::SkipEmptyParts);
  if (!drives.isEmpty()) {
    MediaChangeWatcher = new TMediaChangeWatcher(this, drives);
    connect(MediaChangeWatcher, &TMediaChangeWatcher::MediaInserted, ShellChangeHandler,
            &TShellChangeHandler::MediaInserted);
    connect(MediaChangeWatcher, &TMediaChangeWatcher::MediaRemoved, ShellChangeHandler,
            &TShellChangeHandler::MediaRemoved);
    MediaChangeWatcher->Start();
  }
}

TMainFormFolderView* TVantorMainForm::FolderView() const {
  return dynamic_cast<TMainFormFolderView*>(View(ViewIndex::FolderExplorer));
}

void TVantorMainForm::BuildMenus() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  const auto menu = [&](const char* name, const QString& title) {
    auto* m = new QMenu(title, MainMenu1);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    MainMenu1->addMenu(m);
    return m;
  };
  // The embedded menus are filled from the current view and shown only when they have items.
  FileEmbedItem = menu("FileEmbedItem", QString());
  EditEmbedItem = menu("EditEmbedItem", QString());
  ToolsEmbedItem = menu("ToolsEmbedItem", QString());
  // The menu tool bar's buttons carry the menus' access keys ("&View " opens this menu): the
  // menu bar's titles have none, or Alt+V would only move the focus between the two.
  View1 = menu("View1", QStringLiteral("View"));
  PlayEmbedItem = menu("PlayEmbedItem", QString());
  Help1 = menu("Help1", QStringLiteral("Help"));
  for (QMenu* m : {FileEmbedItem, EditEmbedItem, ToolsEmbedItem, PlayEmbedItem}) m->menuAction()->setVisible(false);

  View1->addActions({MP3Explorer1, miDBEView, PlaylistExplorer1});
  View1->addSeparator();
  for (QAction* item : miView) View1->addAction(item);
  View1->addSeparator();
  View1->addActions({actHideShowOutlookPane, actHideShowFolders, actSummaryPanel, actHideShowDBEFilter});
  View1->addSeparator();
  View1->addAction(actGenericRefresh);

  Help1->addAction(actHelp);
  Help1->addAction(ReleaseNotes1);
  Help1->addSeparator();
  Help1->addActions({actVantorWebSite, OfficialOquinhomepage1, Support1, CDDBWebSite1});
  Help1->addSeparator();
  Help1->addAction(actAbout);

  // The menu buttons of the menu tool bar open the same menus.
  const std::pair<const char*, QMenu*> buttons[] = {{"&File ", FileEmbedItem},   {"&Edit ", EditEmbedItem},
                                                    {"&Tools ", ToolsEmbedItem}, {"&View ", View1},
                                                    {"Play ", PlayEmbedItem},    {"&Help ", Help1}};
  for (const auto& [caption, menu] : buttons) {
    QMenu* target = menu;  // a variable the lambda below can capture
    auto* button = new QToolButton(MenuToolBar);
    button->setText(QString::fromLatin1(caption));
    button->setObjectName(target->objectName() + QStringLiteral("Button"));
    button->setMenu(target);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* holder = MenuToolBar->addWidget(button);
    // A button follows its menu's visibility.
    holder->setVisible(target->menuAction()->isVisible());
    connect(target->menuAction(), &QAction::changed, holder,
            [holder, target] { holder->setVisible(target->menuAction()->isVisible()); });
  }
}

void TVantorMainForm::FormCreate() {
  StartupLog = std::make_unique<TLogClass>(
      FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP")));
  // 1-3: the tray's texts and the player's shortcuts are the tray's and the player bar's;
  // the two-line hints of the commands are set once the commands exist (step 8).
  MinimizedToTray_ = false;
  const std::pair<const char*, const char*> hints[] = {
      {"actMakeListWizard", "Make List Wizard\r\nMake HTML/Text lists using the Tag/Database data."},
      {"actMixTagger", "Mix Tag Editor\r\nManage subtags inside mixed audio files."},
      {"actExportPlaylist", "Export Playlist\r\nExport your selection to a playlist."}};

  // 4-5
  OutlookGroup_ = 0;
  // The caption is the window's own; it is not made the application's display name, which
  // the window system would append to the title of every window.
  setWindowTitle(MainCaption());
  ShellChangeHandler->EnableShellNotifications();

  // 6: the standard data module; a database it cannot use ends the start here.
  TStandardDatabaseStartup standardStartup = Startup_.Standard;
  if (!standardStartup.SplashStatus)
    standardStartup.SplashStatus = [](const QString& Text) {
      if (SplashForm) {
        SplashForm->StatusLabel->setText(Text);
        SplashForm->StatusLabel->repaint();
      }
    };
  // Several drives and none chosen yet: the user picks the CD-audio drive, in a dialog that
  // stands over the splash window.
  if (!standardStartup.ChooseCDDrive)
    standardStartup.ChooseCDDrive = [](const QStringList& Drives) {
      return TSelectCDToolBaseForm::ChooseDrive(SplashForm, Drives);
    };
  StandardDataModule_ = new TStandardDatabaseDataModule(this, standardStartup);
  StandardDataModule_->setObjectName(QStringLiteral("StandardDataModule"));
  ExportPlaylistRunner_ = std::make_unique<TExportPLSDialogRunner>(this);
  StandardDataModule_->ExportPlaylistDialog = ExportPlaylistRunner_.get();
  StartupLog->Log(QStringLiteral("DataModule"), QStringLiteral("Connect check"));
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  CreateComponents();
  StatusPanels[2]->setText(
      MainFormTexts::StartNoticeText(StandardDataModule_->CDDriveNotice, MultInst::UnguardedReason()));

  // 8: the general and library data modules.
  GeneralDataModule_ = new TGeneralDataModule(this);
  GeneralDataModule_->setObjectName(QStringLiteral("GeneralDataModule"));
  TVantorDataModuleStartup libraryStartup = Startup_.Library;
  if (!libraryStartup.SplashStatus) libraryStartup.SplashStatus = standardStartup.SplashStatus;
  if (!libraryStartup.ChooseLibrary) libraryStartup.ChooseLibrary = &TSelectCollectionToolBaseForm::ChooseLibrary;
  // The add-to-database assistant's "Select Library/Volume" button asks through the chooser.
  if (!TAddToDataBaseBaseForm::TargetChooser())
    TAddToDataBaseBaseForm::TargetChooser() = &TSelectAliasToolBaseForm::ChooseVolume;
  VantorDataModule_ = new TVantorDataModule(this, StandardDataModule_->CDAudioDrive, &Settings, libraryStartup);
  VantorDataModule_->setObjectName(QStringLiteral("VantorDataModule"));
  StartupLog->Log(QStringLiteral("DataModule"), QStringLiteral("Created"));
  // The commands before the views: a view takes the commands that exist when it is made.
  ActionDataModule = new TActionDataModule(this);
  ActionDataModule->setObjectName(QStringLiteral("ActionDataModule"));
  Commands = new TMainFormCommands(this, this);
  Commands->setObjectName(QStringLiteral("MainFormCommands"));
  connect(Commands, &TMainFormCommands::preferencesApplied, this, &TVantorMainForm::ApplyPreferences);
  for (auto [name, hint] : hints)
    if (QAction* a = FindAction(name)) a->setToolTip(QString::fromLatin1(hint));
  if (QAction* columns = FindAction("actConfigureColumns")) View1->addAction(columns);

  // 9: player time mode, tool-bar places, quick filter.
  PlayerDIBImageContainer->SetPlayerTimeMode(Settings.GetPlayerTimeMode());
  MenuToolBar->setFixedWidth(208);
  MenuToolBar->setMinimumWidth(0);
  MenuToolBar->setMaximumWidth(QWIDGETSIZE_MAX);
  MainControlBar->SetBandPosition(MenuToolBar, {Settings.GetMenuToolbarX(), Settings.GetMenuToolbarY()});
  MainControlBar->SetBandPosition(PlayerDIBImageContainer, {Settings.GetVolPosToolbarX(), Settings.GetVolPosToolbarY()});
  MainControlBar->SetBandPosition(ToolbarHostPanel, {Settings.GetToolbarX(), Settings.GetToolbarY()});
  MainControlBar->SetBandPosition(PlayerHostPanel, {Settings.GetPlayerToolbarX(), Settings.GetPlayerToolbarY()});
  MainControlBar->SetBandPosition(ToolsHostPanel, {Settings.GetToolsToolbarX(), Settings.GetToolsToolbarY()});
  actHideShowDBEFilter->setChecked(Settings.GetFilterView());

  // The renderer view waits in the client panel until a view takes it into its renderer panel.
  OquinViewFrame1 = new TOquinViewFrame(ClientContainerPanel);
  OquinViewFrame1->setObjectName(QStringLiteral("OquinViewFrame1"));
  OquinViewFrame1->hide();

  // 7: the quick tag editor and its options.
  QuickTagEditorFrame1 = new TQuickTagEditorFrame(ClientContainerPanel, this);
  QuickTagEditorFrame1->setObjectName(QStringLiteral("QuickTagEditorFrame1"));
  QuickTagEditorFrame1->SetFilenameToTagSource([this](const QString& Name) {
    return FilenameFieldsFromEngine(QuickTagEditorFrame1, this, Name);
  });
  QuickTagEditorFrame1->hide();
  QuickTagEditorFrame1->actSaveID31->setChecked(Settings.GetQuickTagEditorSaveID3v1());
  QuickTagEditorFrame1->actMergeWithOld->setChecked(Settings.GetQuickTagEditorMergeWithExisting());
  QuickTagEditorFrame1->actUseCapitalizer->setChecked(Settings.GetQuickTagEditorUseCapitalizer());
  QuickTagEditorFrame1->actAutoSetSortOrder->setChecked(Settings.GetQuickTagEditorAutoSetSortOrder());

  // 10: the capitalizer with the replacement words.
  if (standardStartup.SplashStatus) standardStartup.SplashStatus(QStringLiteral("Reading Capitalizer Settings"));
  Capitalizer_ = std::make_unique<TCapitalizerObject>();
  StandardDataModule_->LoadReplaceWords(*Capitalizer_);
  StartupLog->Log(QStringLiteral("General"), QStringLiteral("Capitalizer Object"));

  // 11: the desktop's message font is Qt's application font already.
  StartupLog->Log(QStringLiteral("General"), QStringLiteral("System Fonts"));

  // 12
  if (standardStartup.SplashStatus) standardStartup.SplashStatus(QStringLiteral("Initiating Application"));

  // 13: the folder explorer.
  CreateView(ViewIndex::FolderExplorer);
  // The folder the explorer shows is watched, so its files' changes reach the list.
  if (TMainFormFolderView* folder = FolderView()) {
    QTreeView* tree = folder->TreeFrame()->AFEShellTree;
    // Only the folder selected now: the one selected before is let go (the tree and the list
    // keep their own watches), so that a walk through many folders leaves no watches behind.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, folder] {
      const QString shown = folder->TreeFrame()->SelectedPath();
      if (shown == TreeSelectionWatched) return;
      const bool watched = !shown.isEmpty() && SHChangeNotify->watch(shown);
      if (!TreeSelectionWatched.isEmpty()) SHChangeNotify->unwatch(TreeSelectionWatched);
      TreeSelectionWatched = watched ? shown : QString();
    });
    // The list keeps the folders it lists watched, also those the tree never opened.
    if (auto* files = dynamic_cast<TKZRMP3Container*>(folder->Container())) files->SetWatcher(SHChangeNotify);
  }
  StartupLog->Log(QStringLiteral("AFE"), QStringLiteral("Created"));
  StartupLog->Log(QStringLiteral("AFE"), QStringLiteral("Embedded"));

  // 14
  FirstActivation_ = true;
  ActiveView_ = ViewIndex::None;

  // 15: the cue points handler and the help file.
  CUEPointsHandler_ = new TCUEPointsHandler(this);
  StartupLog->Log(QStringLiteral("General"), QStringLiteral("CUE Points handler created"));
  HelpFile_ = TStandardDatabaseDataModule::ProgramFolder() + QStringLiteral("vantor2.chm");
  StartupLog->Log(QStringLiteral("Help"), QStringLiteral("Will bind help: ") + HelpFile_);

  // A session end or a termination signal ends the event loop without closing the window
  // (once the command under way has ended, core/ProgramEnd.h): the window's state and the
  // playlists are stored all the same, outside every command, dialog and wait.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (!Closing_) FormClose();
  });
  // A request of another start that came while the splash was up is answered now.
  MultInst::SetActivationHandler([this] { BringToFront(); });
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Exit point"));
}

QMenu* TVantorMainForm::createPopupMenu() {
  // Not the main window's own menu of its tool bars: all bands sit on one holder bar, which
  // it offered as one item without a name that hid them all, the player among them.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("BandsPopupMenu"));
  MainControlBar->AddBandItems(menu);
  return menu;
}

void TVantorMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // The offscreen and some X11 platforms never activate a window; the first showing is
  // as good a moment for the first activation.
  if (FirstActivation_) QMetaObject::invokeMethod(this, [this] { FirstActivation(); }, Qt::QueuedConnection);
}

void TVantorMainForm::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivation_) FirstActivation();
}

bool TVantorMainForm::event(QEvent* Event) {
  const bool handled = QMainWindow::event(Event);
  if (Event->type() == QEvent::Paint) {
    if (!std::exchange(Painted_, true)) StartupTimes::Mark("first paint");
    // The whole window is on screen once this paint is: the last folder is read next.
    if (StartFolderPending_) QTimer::singleShot(0, this, &TVantorMainForm::LoadStartFolder);
  }
  return handled;
}

void TVantorMainForm::LoadStartFolderWhenPainted() {
  StartFolderPending_ = true;
  if (StartupTimes::Enabled())
    if (TKZRContainer* list = GetContainer(ViewIndex::FolderExplorer)) {
      StartupTimes::WatchFirstRows(list->Tree());
      if (auto* files = dynamic_cast<TKZRMP3Container*>(list))
        connect(files, &TKZRMP3Container::LoadFinished, this, [] { StartupTimes::Mark("every row read"); },
                Qt::SingleShotConnection);
    }
  // A window that is not on screen has nothing to paint first.
  if (!isVisible() || isMinimized()) {
    LoadStartFolder();
    return;
  }
  // The first activation changed what the window shows: the folder waits for a paint of
  // the finished window. One that is never painted (out of sight) reads it all the same.
  update();
  QTimer::singleShot(kStartFolderPaintWaitMs, this, &TVantorMainForm::LoadStartFolder);
}

void TVantorMainForm::LoadStartFolder() {
  if (!std::exchange(StartFolderPending_, false) || Closing_) return;
  if (TMainFormFolderView* folder = FolderView()) {
    StartupTimes::Mark("folder scan started");
    folder->TreeFrame()->LoadStartFolder();
  }
}

void TVantorMainForm::FirstActivation() {
  if (!FirstActivation_ || Closing_) return;
  FirstActivation_ = false;
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  // 1
  // Start-up owns the splash and frees it; a splash still up goes out of sight here.
  if (SplashForm) {
    SplashForm->hide();
    StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Freed splash"));
  }
  // 2: the capitalizer entry of the quick tag editor opens the word settings.
  if (QAction* wordPrefs = FindAction("actWordPrefs"))
    connect(QuickTagEditorFrame1->actConfigureCapitalizer, &QAction::triggered, wordPrefs, &QAction::trigger,
            Qt::UniqueConnection);
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("QTE embedded"));
  // 3
  RestoreWindowPlacement();
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Window state"));
  // 4
  try {
    QuickTagEditorFrame1->LoadValueLists();
  } catch (const std::exception& e) {
    StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Value lists - FAILED - ") + QString::fromUtf8(e.what()));
  }
  // 5: the panes.
  actHideShowOutlookPane->setChecked(Settings.GetShowShortcuts());
  actHideShowFolders->setChecked(Settings.GetShowFolders());
  actSummaryPanel->setChecked(Settings.GetShowSummary());
  if (!actHideShowOutlookPane->isChecked()) {
    SplitterrmPanel->Collapse();
    SplitterrmPanel->SetRememberedWidth(kShortcutPaneWidth);
  } else {
    SplitterrmPanel->Expand();
  }
  // 6: the folder tree goes to the folder last shown. The folder is read once the finished
  // window is on screen (below): its names at once, its files while the window is in use.
  if (auto* folder = dynamic_cast<TMainFormFolderView*>(Views_[ViewIndex::FolderExplorer].get()))
    folder->InitializeTree(this);
  // 7: the last view.
  const int last = Settings.GetLastView();
  const std::array<QAction*, 3> openers = {actCreateMP3ExplorerView, actCreateDBExplorerView,
                                           actCreatePlaylistExplorerView};
  if (last >= 0 && last < 3 && openers[last]->isEnabled()) {
    openers[last]->trigger();
    MarkOutlookItem(last);
  }
  // The view's tool bars are in place now.
  WidenForToolBars();
  // A placement stored on a larger screen, or the first-start size on a small one, comes
  // inside this screen.
  ScreenFit_->Fit();
  // 8
  SetUpTrayIcon();
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Systray init"));
  // The defaults the start filled in, held since the window's creation, in one write.
  if (HeldSettingsWrites_) {
    ReportSettingsWrites(*HeldSettingsWrites_);
    HeldSettingsWrites_.reset();
  }
  StartupLog->Log(QStringLiteral("Startup"), QStringLiteral("Systray inited"));
  FirstActivationDone_ = true;
  LoadStartFolderWhenPainted();
}

void TVantorMainForm::RestoreWindowPlacement() {
  // Nothing stored yet (the first start): the window stays where the window manager put
  // it, as any new window; the default position is no place the user chose.
  const QString Key = TRegVantor::RootKey() + QStringLiteral("\\Preferences");
  const bool Stored = platform::Registry().value(Key, QStringLiteral("Window Options")).has_value();
  const TWindowPlacement p = ParseWindowOptions(StandardDataModule_->RegVantor->GetWindowOptions());
  if (!p.AppliesGeometry()) {
    setWindowState(Qt::WindowMaximized);
    return;
  }
  setWindowState(p.State == TWindowPlacement::Minimized ? Qt::WindowMinimized : Qt::WindowNoState);
  resize(p.Width, p.Height);
  // The stored position is the frame's, title bar included. The first activation comes
  // right after the window is shown, mostly before the window manager has framed it.
  if (Stored) TFramePlacement::Place(this, QPoint(p.Left, p.Top));
}

void TVantorMainForm::WidenForToolBars() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  // The holder tool bar's handle and margins come on top of the bands.
  constexpr int kHolderAllowance = 16;
  int wanted = MainControlBar->WidestBand() + kHolderAllowance;
  // The window's frame takes its share of the screen too.
  if (const QScreen* shown = screen())
    wanted = std::min(wanted, shown->availableGeometry().width() - (frameGeometry().width() - width()));
  if (wanted > width()) resize(wanted, height());
}

void TVantorMainForm::closeEvent(QCloseEvent* Event) {
  if (!Closing_) FormClose();
  Event->accept();
}

void TVantorMainForm::StoreWindowState() {
  TRegVantor& Settings = *StandardDataModule_->RegVantor;
  Settings.SetFilterView(actHideShowDBEFilter->isChecked());
  Settings.SetShowShortcuts(actHideShowOutlookPane->isChecked());
  Settings.SetShowFolders(actHideShowFolders->isChecked());
  Settings.SetShowSummary(actSummaryPanel->isChecked());
  TWindowPlacement p;
  p.State = isMaximized() ? TWindowPlacement::Maximized
            : isMinimized() ? TWindowPlacement::Minimized
                            : TWindowPlacement::Normal;
  const QRect frame = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  p.Left = isMaximized() || isMinimized() ? frame.x() : x();
  p.Top = isMaximized() || isMinimized() ? frame.y() : y();
  p.Width = frame.width();
  p.Height = frame.height();
  Settings.SetWindowOptions(FormatWindowOptions(p));
  Settings.SetLastView(ActiveView_);
  const std::pair<QWidget*, std::pair<void (TRegVantor::*)(const qint32&), void (TRegVantor::*)(const qint32&)>> bands[] = {
      {MenuToolBar, {&TRegVantor::SetMenuToolbarX, &TRegVantor::SetMenuToolbarY}},
      {PlayerDIBImageContainer, {&TRegVantor::SetVolPosToolbarX, &TRegVantor::SetVolPosToolbarY}},
      {ToolbarHostPanel, {&TRegVantor::SetToolbarX, &TRegVantor::SetToolbarY}},
      {PlayerHostPanel, {&TRegVantor::SetPlayerToolbarX, &TRegVantor::SetPlayerToolbarY}},
      {ToolsHostPanel, {&TRegVantor::SetToolsToolbarX, &TRegVantor::SetToolsToolbarY}}};
  for (const auto& [band, setters] : bands) {
    const QPoint pos = MainControlBar->WantedBandPosition(band);
    (Settings.*setters.first)(pos.x());
    (Settings.*setters.second)(pos.y());
  }
  Settings.SetPlayerTimeMode(PlayerDIBImageContainer->GetPlayerTimeMode());
  StartupLog->Log(QStringLiteral("Close"), QStringLiteral("Registry states"));
  Settings.SetQuickTagEditorSaveID3v1(QuickTagEditorFrame1->actSaveID31->isChecked());
  Settings.SetQuickTagEditorMergeWithExisting(QuickTagEditorFrame1->actMergeWithOld->isChecked());
  Settings.SetQuickTagEditorUseCapitalizer(QuickTagEditorFrame1->actUseCapitalizer->isChecked());
  Settings.SetQuickTagEditorAutoSetSortOrder(QuickTagEditorFrame1->actAutoSetSortOrder->isChecked());
  StartupLog->Log(QStringLiteral("Close"), QStringLiteral("Registry states(2)"));
}

void TVantorMainForm::FormClose() {
  Closing_ = true;
  // Written with the layouts the parts store when the window goes (a closed window is
  // only ever destroyed next), not on their own: a large settings file is written once.
  // A start's writes still held (closed before its first activation) go with them.
  if (!HeldSettingsWrites_) HeldSettingsWrites_ = std::make_unique<platform::RegistryBatch>();
  PlayerDIBImageContainer->SetClosing(true);
  if (TMainFormView* view = View(ActiveView_)) view->StoreSideWidth();
  StoreWindowState();
  StandardDataModule_->actStopExecute();
  StartupLog->Log(QStringLiteral("Close"), QStringLiteral("Stop playing"));
  StandardDataModule_->SavePlaylists();
  StartupLog->Log(QStringLiteral("Close"), QStringLiteral("Saved playlists"));
  CleanUpSessionFiles();
  StartupLog->Log(QStringLiteral("Close"), QStringLiteral("Cleaned up session files"));
}

void TVantorMainForm::CleanUpSessionFiles() {
  // Our own deletions are no news to the lists; notifications resume also after a failure.
  struct Resume {
    TShellChangeHandler* Handler;
    bool Was;
    ~Resume() {
      if (Was) Handler->EnableShellNotifications();
    }
  } resume{ShellChangeHandler, ShellChangeHandler->IsEnabled()};
  ShellChangeHandler->DisableShellNotifications();
  DeleteSessionFiles(SessionTemporaryFolder());
}

void TVantorMainForm::FormDestroy() {
  const auto log = [this](const QString& Text) {
    if (StartupLog) StartupLog->Log(QStringLiteral("Destroy"), Text);
  };
  delete CUEPointsHandler_;
  CUEPointsHandler_ = nullptr;
  log(QStringLiteral("CUE Points handler"));
  Capitalizer_.reset();
  log(QStringLiteral("Capitalizer"));
  // The views go before the modules they use: folder explorer, database view, playlist view.
  for (auto& view : Views_) view.reset();
  log(QStringLiteral("Views"));
  // The player bar and the media watcher stop asking the player and the drives.
  delete MediaChangeWatcher;
  MediaChangeWatcher = nullptr;
  delete PlayerDIBImageContainer;
  PlayerDIBImageContainer = nullptr;
  delete VantorDataModule_;
  VantorDataModule_ = nullptr;
  log(QStringLiteral("Library data module"));
  delete GeneralDataModule_;
  GeneralDataModule_ = nullptr;
  log(QStringLiteral("General data module"));
  delete StandardDataModule_;
  StandardDataModule_ = nullptr;
  log(QStringLiteral("Standard data module"));
  delete Commands;
  Commands = nullptr;
  delete ActionDataModule;
  ActionDataModule = nullptr;
  log(QStringLiteral("Action data module"));
}

void TVantorMainForm::BringToFront() {
  if (isMinimized()) showNormal();
  if (!isVisible()) show();
  raise();
  activateWindow();
}

TMainFormView* TVantorMainForm::View(int Index) const {
  return Index >= 0 && Index < int(Views_.size()) ? Views_[Index].get() : nullptr;
}

QAction* TVantorMainForm::FindAction(const char* Name) const {
  // The window's own command, not a view's of the same name.
  return FindMainAction(this, QLatin1String(Name));
}
