/*
 * Shows the audio files of a folder in a list, with a left pane for the folder tree or the quick
 * tag editor, a letter filter and a summary strip. The constructor builds widgets, container,
 * menus and the first left page in that order, since each stage uses pointers set by the one
 * before. A change of selection goes from the container to the editor, the summary and the enabled
 * state of the commands. Most commands are looked up by name in the main window and run there,
 * while moving rows, filtering and renaming are done here on the container.
 */
#include "explorer/MP3ExplorerViewBaseFrameUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "controls/KZRWrapToolBar.h"
#include "controls/TreeLines.h"
#include "core/CommandLineSwitch.h"
#include "core/KZRFolderScan.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/SummaryFrameUnit.h"
#include "explorer/SummaryDetails.h"
#include "core/ViewFrameSupport.h"
#include "core/ViewSidePane.h"
#include "core/VocabularyTables.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/FolderTreeModel.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "platform/dialogs.h"
#include "platform/fileops.h"
#include "tags/LibraryHelpers.h"

namespace {


// The chosen text is handed unchanged to Container_->QuickFilter as the field, so altering a
// caption here also alters the name the container receives.
const QStringList kFilterFields{"Album",   "Artist",   "Band/Orchestra", "Composer",  "Conductor", "Copyright", "Filename",
                                "Genre",   "Lyricist", "Media",          "Mood",      "Path",      "Preference",
                                "Produced", "Publisher", "Rating",       "Remix",     "Situation", "Subtitle",  "Title"};

// Menu and tool-bar contents: an action name, "-" for a separator, "=Caption" for a
// sub-menu holding Sub, "#rating" for the six rating entries, "#playlists" for the menu of
// existing playlists.
using TMenuEntries = TViewMenuEntries;

// Shared by the list's popup menu and the Tools menu, so an entry added here appears in both.
TMenuEntries tagEditors() {
  return {{"actDTEWizard"}, {"actCDDBWizard"}, {"actATE"}, {"actMixTagger"}, {"-"}, {"actLyrics3TagEditor"}};
}
TMenuEntries advanced() {
  return {{"actRemapPath"}, {"-"},         {"actImportTags"}, {"actExtractTags"}, {"-"}, {"actExtractAttachedPictures"},
          {"-"},            {"actFilenameChanger"}, {"-"},    {"actMPEGAnalyzer"}};
}
TMenuEntries switchTags() {
  return {{"actSwitchArtistAlbum"}, {"actSwitchArtistTitle"}, {"actSwitchCommentTitle"}, {"-"}, {"actSwitchTagsCustom"}};
}
// The Ogg command brings its own separator. With WithOgg the result is four commands, a separator,
// actClearOgg, a separator and actWipeTags, eight entries in all; without it there are six.
TMenuEntries removeTags(bool WithOgg) {
  TMenuEntries Entries{{"actClearAll"}, {"actClearID31"}, {"actClearID32"}, {"actClearL32"}};
  if (WithOgg) Entries.insert(Entries.end(), {{"-"}, {"actClearOgg"}});
  Entries.insert(Entries.end(), {{"-"}, {"actWipeTags"}});
  return Entries;
}

}  // namespace

// ---------------------------------------------------------------------------------------

TMP3ExplorerViewBaseFrame::TMP3ExplorerViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost,
                                                     QWidget* ToolsHost, TStandardDatabaseDataModule* StandardModule,
                                                     TVantorDataModule* LibraryModule, IMainForm* MainForm,
                                                     platform::ShellWatcher* Watcher)
    : TViewBaseFrame(AOwner, ToolbarHost, PlayerHost, ToolsHost, StandardModule, LibraryModule),
      MainForm_(MainForm ? MainForm : dynamic_cast<IMainForm*>(AOwner)),
      Log_(FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP"))) {
  // A cross cast from the interface to the QObject side of the same window. It gives null when
  // there is no main window or when that window is no QObject.
  MainObject_ = dynamic_cast<QObject*>(MainForm_);
  setObjectName(QStringLiteral("MP3ExplorerViewBaseFrame"));
  if (StandardModule && StandardModule->RegVantor) {
    try {
      RecycleFolder_ = StandardModule->RegVantor->GetRecycleBinPath();
    } catch (const std::exception&) {
      // Without the setting the recycle folder is not offered in the folder pane.
    }
  }
  // Fetched before BuildUi and BuildMenus, because the editor's tool bar is filled from this
  // pointer. It stays null without a main window, and the quick tag editor page then cannot be
  // opened.
  Editor_ = MainForm_ ? MainForm_->GetQuickTagEditorFrame() : nullptr;
  // Has to exist before BuildUi, which puts it into the left pane and connects the sub-folder
  // hint's button to its actRecurse.
  AudioExplorerTreeFrame1 = new TAudioExplorerTreeFrame(this, Watcher, RecycleFolder_);
  AudioExplorerTreeFrame1->setObjectName(QStringLiteral("AudioExplorerTreeFrame1"));
  BuildUi();
  ReadSettings();

  // The list: the explorer's layout key and the look options of the preferences.
  bool Underline = true, Italic = true;
  if (StandardModule && StandardModule->RegVantor) {
    // The two settings are read one after the other, so when the second read throws, the first
    // keeps its stored value and the other stays true.
    try {
      Underline = StandardModule->RegVantor->GetUnderline();
      Italic = StandardModule->RegVantor->GetItalicize();
    } catch (const std::exception&) {
    }
  }
  // Created after BuildUi because it works on the list view made there. Everything from here on
  // may use Container_; the handlers connected in BuildUi must not fire before this point.
  Container_ = std::make_unique<TKZRMP3Container>(this, MP3ExplorerListView, TKZRContainer::ExplorerViewKey(), Underline,
                                                  Italic);
  Container_->Recursive = ReadSetting([](TRegVantor& R) { return int(R.GetMP3ERecurseSubDirs()); }, 0) != 0;
  // Brings the folder pane's toggle in line with the container, so that both start from the same
  // stored setting.
  AudioExplorerTreeFrame1->actToggleRecurseScan->setChecked(Container_->Recursive);
  connect(Container_->Selection(), &QItemSelectionModel::selectionChanged, this,
          &TMP3ExplorerViewBaseFrame::_MP3ExplorerListViewChange);
  // A click on a row that is already selected raises no selectionChanged, so clicks are followed
  // separately.
  connect(MP3ExplorerListView, &QTreeView::clicked, this, &TMP3ExplorerViewBaseFrame::_MP3ExplorerListViewClick);
  // A new folder empties the list: the editor's pending change is written first, as when
  // another row is focused, instead of being lost with the rows.
  connect(Container_->Model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // The signal comes before the model drops its rows, which is the last moment when the row
    // being edited still exists. With the folder page open there is nothing to write.
    if (LeftPageKind_ == PageQuickTagEditor && Editor_) Editor_->ApplyPending();
  });
  ConnectListView(MP3ExplorerListView, HeaderPopupMenu, actDBLClick);
  // A damaged tag in a file the list read after another program changed it: a line in the
  // status bar and the log, whatever view is shown (the user did not open the file).
  connect(Container_.get(), &TKZRMP3Container::LoadErrorsNoted, this, [this](const QString& Text) {
    Log_.Log(QStringLiteral("AFE"), Text);
    if (MainForm_) MainForm_->SetStatusText(Text, 2);
  });
  // A song shown busy in the summary is shown as read once its holder lets go.
  connect(Container_.get(), &TKZRContainer::heldFileRead, this, &TMP3ExplorerViewBaseFrame::FollowFileChange);

  // The folder shortcuts of the standard database go to the main window's shortcut group.
  if (StandardModule && MainForm_) {
    QStringList Names, Paths;
    StandardModule->GetShortcuts(Names, Paths);
    // Names and paths are paired by position, and the loop stops at the shorter list, so a name
    // without a path is left out.
    for (int I = 0; I < Names.size() && I < Paths.size(); ++I) MainForm_->AddNavigateShortcut(Names[I], Paths[I]);
  }
  BuildMenus();
  // Opens the folder page as the first left page. The tree was hidden in BuildUi and becomes
  // visible here.
  actFolderViewExecute();
  UpdateMoveActions();
}

// Settings are stored first, while the widgets and the container that supply them are still whole.
TMP3ExplorerViewBaseFrame::~TMP3ExplorerViewBaseFrame() {
  const int Height = OquinHeight();
  WriteSetting([Height](TRegVantor& R) { R.SetMP3EOquinHeight(Height); });
  SaveSplitterWidth();
  if (Container_ && Container_->ColumnsChanged()) {
    try {
      Container_->SaveColumns();
    } catch (const std::exception&) {
      // A layout that cannot be stored is no reason to take the program down while it closes.
    }
  }
  // The quick tag editor was obtained from the main window and may sit inside this frame's left
  // pane. It has to leave before the base class deletes the frame's children, or it would be
  // deleted with them.
  Pane_.ReleaseForeignWidgets(Editor_, parentWidget());
  // Dropped explicitly so that the container goes before the list view it was built on and before
  // the frame's other members.
  Container_.reset();
}

// ---- Building ----------------------------------------------------------------------------

void TMP3ExplorerViewBaseFrame::BuildUi() {
  auto action = [this](const char* Name, const QString& Caption) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    return A;
  };
  actMoveUp = action("actMoveUp", QStringLiteral("Move Up"));
  actMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  actMoveDown = action("actMoveDown", QStringLiteral("Move Down"));
  actMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  actWipeTags = action("actWipeTags", QStringLiteral("Customize..."));
  actDBLClick = action("actDBLClick", QStringLiteral("Double Click"));
  actFolderView = action("actFolderView", QStringLiteral("Folders"));
  actFolderView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  actQuickTagEditor = action("actQuickTagEditor", QStringLiteral("Quick Tag Editor"));
  actQuickTagEditor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  // No exclusive action group ties these two together. actFolderViewExecute and
  // actQuickTagEditorExecute each set both check marks themselves.
  for (QAction* A : {actFolderView, actQuickTagEditor}) A->setCheckable(true);
  // Adding the actions to the frame itself makes their shortcuts work even for those that appear
  // in no menu.
  addActions({actMoveUp, actMoveDown, actFolderView, actQuickTagEditor});
  connect(actMoveUp, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actMoveUpExecute);
  connect(actMoveDown, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actMoveDownExecute);
  connect(actWipeTags, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actWipeTagsExecute);
  connect(actDBLClick, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actDBLClickExecute);
  connect(actFolderView, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actFolderViewExecute);
  connect(actQuickTagEditor, &QAction::triggered, this, &TMP3ExplorerViewBaseFrame::actQuickTagEditorExecute);

  // Has to run before BuildMenus, which replaces each "#rating" entry with the actions in
  // RatingActions.
  BuildRatingActions();

  const auto menu = [this](const char* Name, const QString& Caption = {}) { return NewMenu(Name, Caption); };
  HeaderPopupMenu = menu("HeaderPopupMenu");
  ListviewPopupMenu = menu("ListviewPopupMenu");
  FileEmbedMenu = menu("FileEmbedMenu", QStringLiteral("&File"));
  EditEmbedMenu = menu("EditEmbedMenu", QStringLiteral("&Edit"));
  ToolsEmbedMenu = menu("ToolsEmbedMenu", QStringLiteral("&Tools"));
  PlayEmbedMenu = menu("PlayEmbedMenu", QStringLiteral("Play"));
  DeleteTagsPopupMenu = menu("DeleteTagsPopupMenu");
  miPlaylists = menu("miPlaylists", QStringLiteral("Add To An Existing Playlist"));
  PlaylistsPopupMenu = menu("PlaylistsPopupMenu");

  // ---- Layout: [left pane | list, filter bar, summary]
  Pane_.Build(this, actFolderView, "FolderViewKZRSpeedButton", QStringLiteral("Folder View"), actQuickTagEditor,
              "RightContainerPanel");
  // These members are second names for widgets that Pane_ built; nothing new is created here.
  SplitterrmPanel = Pane_.SplitterrmPanel;
  FolderViewKZRSpeedButton = Pane_.PageButton;
  QuickTagViewKZRSpeedButton = Pane_.QuickTagViewKZRSpeedButton;
  QTEToolBar = Pane_.QTEToolBar;
  LeftPagesPanel = Pane_.LeftPagesPanel;
  OquinrmPanel = Pane_.OquinrmPanel;
  LeftPagesPanel->layout()->addWidget(AudioExplorerTreeFrame1);
  // Stays hidden until actFolderViewExecute makes it the current left page.
  AudioExplorerTreeFrame1->hide();
  QWidget* Right = Pane_.RightPanel;
  // The cast relies on the right panel having a vertical box layout. It is needed for the stretch
  // argument of addWidget, which a plain QLayout does not offer.
  auto* RightLayout = static_cast<QVBoxLayout*>(Right->layout());
  MP3ExplorerListView = new QTreeView(Right);
  MP3ExplorerListView->setObjectName(QStringLiteral("MP3ExplorerListView"));
  MP3ExplorerListView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Lets eventFilter see the list's key presses before the list does, for the Delete key.
  MP3ExplorerListView->installEventFilter(this);
  connect(MP3ExplorerListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // A scroll area reports the requested position in viewport coordinates, so it is mapped from
    // the viewport. Mapping from the view would misplace the menu by the height of the header.
    ListviewPopupMenu->popup(MP3ExplorerListView->viewport()->mapToGlobal(At));
  });
  // The list takes all spare height. The filter bar and the summary are added later with no
  // stretch and keep the height they ask for.
  RightLayout->addWidget(MP3ExplorerListView, 1);
  // An empty list of a folder whose files lie in its sub-folders says so and offers them.
  SubFolderHint = new QWidget(MP3ExplorerListView->viewport());
  SubFolderHint->setObjectName(QStringLiteral("SubFolderHint"));
  auto* HintLayout = new QVBoxLayout(SubFolderHint);
  auto* HintLabel = new QLabel(QStringLiteral("This folder holds no audio files, but its sub-folders do."), SubFolderHint);
  HintLabel->setObjectName(QStringLiteral("SubFolderHintLabel"));
  auto* HintButton = new QPushButton(QStringLiteral("Show the Files of the Sub-folders"), SubFolderHint);
  HintButton->setObjectName(QStringLiteral("SubFolderHintButton"));
  HintLayout->addWidget(HintLabel);
  HintLayout->addWidget(HintButton, 0, Qt::AlignLeft);
  // Triggering the folder pane's own action makes the button do the same as choosing that command
  // there.
  connect(HintButton, &QPushButton::clicked, AudioExplorerTreeFrame1->actRecurse, &QAction::trigger);
  SubFolderHint->hide();
  // Adds itself to the right panel's layout, so the place of this call puts the bar between the
  // list and the summary.
  BuildFilterBar(Right);
  SummaryFrame = new TSummaryFrame(Right);
  RightLayout->addWidget(SummaryFrame);
  connect(SummaryFrame->RenameSpeedButton, &TKZRSpeedButton::OnClick, this,
          &TMP3ExplorerViewBaseFrame::SummaryFrameRenameSpeedButtonClick);
  connect(SummaryFrame, &TSummaryFrame::SummaryPanelBtnClick, this,
          &TMP3ExplorerViewBaseFrame::SummaryFrameSummaryPanelBtnClick);
  // When the window is resized the left pane keeps its width and the right side takes up the
  // difference.
  Pane_.MainSplitter->setStretchFactor(0, 0);
  Pane_.MainSplitter->setStretchFactor(1, 1);
  connect(Pane_.MainSplitter, &QSplitter::splitterMoved, this, &TMP3ExplorerViewBaseFrame::SplitterrmPanelResize);

  // Speed buttons of the frame tool bar: the main window groups and presses them.
  SummarySpeedButton = NewPaneButton("SummarySpeedButton", QStringLiteral("Summary"));
  ShortCutSpeedButton = NewPaneButton("ShortCutSpeedButton", QStringLiteral("Shortcuts"));
  FoldersSpeedButton = NewPaneButton("FoldersSpeedButton", QStringLiteral("Folders"));
  QFilterSpeedButton = NewPaneButton("QFilterSpeedButton", QStringLiteral("Quick Filter"));
  // Each button gets a group number of its own, so no two of the four share a group.
  SummarySpeedButton->SetGroupIndex(1);
  ShortCutSpeedButton->SetGroupIndex(2);
  FoldersSpeedButton->SetGroupIndex(3);
  QFilterSpeedButton->SetGroupIndex(4);
}

// The bar has two inputs that both end in FilterHandler: the combo box picks the field, and a
// letter button picks what its values start with. Parent must already have a layout.
void TMP3ExplorerViewBaseFrame::BuildFilterBar(QWidget* Parent) {
  FilterFECaptionPanel = new QWidget(Parent);
  FilterFECaptionPanel->setObjectName(QStringLiteral("FilterFECaptionPanel"));
  auto* Layout = new QHBoxLayout(FilterFECaptionPanel);
  Layout->setContentsMargins(2, 1, 2, 1);
  Layout->setSpacing(0);
  auto* Caption = new QLabel(QStringLiteral("Quick Filter"), FilterFECaptionPanel);
  Layout->addWidget(Caption);
  auto* Close = new QToolButton(FilterFECaptionPanel);
  Close->setObjectName(QStringLiteral("FilterFECaptionPanelBtn"));
  Close->setText(QStringLiteral("x"));
  Close->setAutoRaise(true);
  connect(Close, &QToolButton::clicked, this, &TMP3ExplorerViewBaseFrame::FilterFECaptionPanelBtnClick);
  FilterComboBox = new QComboBox(FilterFECaptionPanel);
  FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
  FilterComboBox->addItems(kFilterFields);
  // Filling the box and choosing the first field happen before the signal is connected. Connected
  // earlier, they would call FilterHandler while Container_ does not exist yet.
  FilterComboBox->setCurrentText(QStringLiteral("Album"));
  // A new field keeps the letter in force: after "B" on Album, switching to Artist filters the
  // artists by "B".
  connect(FilterComboBox, &QComboBox::currentTextChanged, this, [this] { FilterHandler(FilterLetter_); });
  Layout->addWidget(FilterComboBox);
  // The letter buttons sit on a tool bar of their own, which folds what does not fit into
  // its extension menu instead of widening the view.
  auto* Letters = new QToolBar(FilterFECaptionPanel);
  Letters->setObjectName(QStringLiteral("FilterToolBar"));
  Letters->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Letters->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 3px; }"));
  QStringList Captions{QStringLiteral("*"), QStringLiteral("@")};
  for (char C = 'A'; C <= 'Z'; ++C) Captions << QString(QLatin1Char(C));
  for (char C = '0'; C <= '9'; ++C) Captions << QString(QLatin1Char(C));
  for (const QString& Letter : Captions) {
    QAction* Button = Letters->addAction(Letter);
    // The two signs get spelled-out object names; the others are built from the caption, such as
    // "FilterA" or "Filter7".
    Button->setObjectName(Letter == QLatin1String("*")   ? QStringLiteral("FilterAll")
                          : Letter == QLatin1String("@") ? QStringLiteral("FilterOther")
                                                         : QStringLiteral("Filter") + Letter);
    if (Letter == QLatin1String("*")) Button->setToolTip(QStringLiteral("Show all items"));
    if (Letter == QLatin1String("@"))
      Button->setToolTip(QStringLiteral("Show items that start with a non alfa-numeric value"));
    // Letter is captured by value, because the list it refers to is gone by the time a button is
    // pressed.
    connect(Button, &QAction::triggered, this, [this, Letter] { FilterHandler(Letter); });
  }
  Layout->addWidget(Letters, 1);
  Layout->addWidget(Close);
  Parent->layout()->addWidget(FilterFECaptionPanel);
}

// Fills the menus and tool bars from tables of action names. The menus, the rating actions, the
// speed buttons and the folder pane must exist already, so this runs late in the constructor.
void TMP3ExplorerViewBaseFrame::BuildMenus() {
  const auto fill = [this](QWidget* Target, const TMenuEntries& Entries) {
    FillViewMenu(Target, Entries, [this](const QString& Name) -> QList<QAction*> {
      // One marker may stand for several actions, which is why the lookup returns a list. A name
      // that is not found gives an empty list.
      if (Name == QLatin1String("#rating")) return RatingActions;
      if (Name == QLatin1String("#playlists")) return {miPlaylists->menuAction()};
      // actWipeTags is the one name resolved to the frame's own action; the others come from the
      // main window. The frame's action then passes the command on in actWipeTagsExecute.
      if (QAction* A = Name == QLatin1String("actWipeTags") ? actWipeTags : MainAction(Name)) return {A};
      return {};
    });
  };
  const TMenuEntries Tools{{"actFRWizard"}, {"-"}, {"actExportPlaylist"}, {"actBasicReport"}, {"actCDBWizard"},
                           {"-"},           {"=Advanced", advanced()}};
  // Each row pairs a menu or tool bar with its entries, and the order of the entries is the order
  // on screen.
  const struct {
    QWidget* Target;
    TMenuEntries Entries;
  } Places[] = {
      {ListviewPopupMenu,
       {{"=Tag Editors", tagEditors()},
        {"=Tools", Tools},
        {"=Add",
         {{"actAddToNewPlaylist"}, {"#playlists"}, {"actAddToDefaultPlaylist"}, {"-"}, {"actAddToDatabaseAssistWithFiles"}}},
        {"=Rating", {{"#rating"}}},
        {"-"},
        {"actSyncTags"},
        {"=Switch Tags", switchTags()},
        {"=Remove Tags", removeTags(true)},
        {"-"},
        {"actCopyFiles"},
        {"actMoveFiles"},
        {"actDeleteFiles"},
        {"-"},
        {"actEnqueueToWinamp"},
        {"-"},
        {"actProperties"}}},
      {EditEmbedMenu,
       {{"actCopyFiles"}, {"actMoveFiles"}, {"actDeleteFiles"}, {"-"}, {"actMoveUp"}, {"actMoveDown"}, {"-"},
        {"actSelectAll"}, {"actSelectNone"}, {"actSelectInverted"}, {"-"}, {"actSelectNoTags"}, {"actSelectAllID31"},
        {"actSelectAllID32"}, {"actSelectAllLyrics3"}, {"actSelectAllUnavailable"}, {"-"}, {"=Rating", {{"#rating"}}}}},
      {ToolsEmbedMenu,
       {{"=Tag Editors", tagEditors()}, {"-"}, {"actFRWizard"}, {"actBasicReport"}, {"actCDBWizard"}, {"-"},
        {"actSyncTags"}, {"=Switch Tags", switchTags()}, {"=Remove Tags", removeTags(true)}, {"-"}, {"actBackup"},
        {"actRestore"}, {"-"}, {"=Advanced", advanced()}}},
      {FileEmbedMenu,
       {{"=Database",
         {{"actAddToDatabaseAssistant"}, {"actAddToDatabaseAssistWithFiles"}, {"actAddDirectoryToDatabase"},
          {"actAddDirectoryRecursivelyToDatabase"}, {"actAddCDAssistant"}, {"-"}, {"actDBStatistics"}}},
        {"=Playlist", {{"actExportPlaylist"}, {"-"}, {"actAddToNewPlaylist"}, {"actAddToDefaultPlaylist"}}},
        {"-"}, {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}, {"-"}, {"actExit"}}},
      {PlayEmbedMenu,
       {{"actPreviousTrack"}, {"actPlay"}, {"actPause"}, {"actStop"}, {"actNextTrack"}, {"-"}, {"actEnqueueToWinamp"},
        {"-"}, {"actVolume"}}},
      {HeaderPopupMenu, {{"actConfigureColumns"}, {"actAutoFitColumns"}}},
      {DeleteTagsPopupMenu, removeTags(true)},
      {FrameToolBar,
       {{"actCreateMP3ExplorerView"}, {"actCreateDBExplorerView"}, {"actCreatePlaylistExplorerView"}, {"-"},
        {"actPreferences"}, {"actWordPrefs"}, {"actConfigureColumns"}}},
      {ToolsToolBar,
       {{"actDTEWizard"}, {"actCDDBWizard"}, {"actLyrics3TagEditor"}, {"-"}, {"actFRWizard"}, {"actBasicReport"}, {"-"},
        {"actExportPlaylist"}, {"-"}, {"actAddToDatabaseAssistWithFiles"}}},
  };
  // The same QAction objects are placed in several menus and bars, so enabling or disabling one
  // shows in every place that holds it.
  for (const auto& Place : Places) fill(Place.Target, Place.Entries);
  // The frame tool bar goes on with the folder pane's refresh, the moves and the toggles.
  FrameToolBar->addAction(AudioExplorerTreeFrame1->actRefresh);
  FrameToolBar->addSeparator();
  FrameToolBar->addActions({actMoveUp, actMoveDown});
  FrameToolBar->addSeparator();
  AddPaneToggles(FrameToolBar, {ShortCutSpeedButton, FoldersSpeedButton, SummarySpeedButton, QFilterSpeedButton},
                 MainObject_);
  // The wipe command with the tag-clearing commands as its drop-down.
  auto* Wipe = new QToolButton(ToolsToolBar);
  Wipe->setObjectName(QStringLiteral("WipeTagsToolButton"));
  Wipe->setDefaultAction(actWipeTags);
  Wipe->setMenu(DeleteTagsPopupMenu);
  // Pressing the face of the button runs the default action; only the arrow beside it opens the
  // menu.
  Wipe->setPopupMode(QToolButton::MenuButtonPopup);
  // With the entries from the table above, index 3 is the first separator, so the button lands
  // right after the Lyrics3 editor. On a bar with fewer actions value(3) is null, and the button
  // is appended at the end.
  ToolsToolBar->insertWidget(ToolsToolBar->actions().value(3), Wipe);
  // The player's bar: add to the default playlist, the existing playlists as drop-down.
  if (QAction* Default = MainAction(QStringLiteral("actAddToDefaultPlaylist"))) {
    auto* Add = new QToolButton(PlayerToolBar);
    Add->setObjectName(QStringLiteral("PlaylistsToolButton"));
    Add->setDefaultAction(Default);
    Add->setMenu(PlaylistsPopupMenu);
    Add->setPopupMode(QToolButton::MenuButtonPopup);
    PlayerToolBar->addWidget(Add);
  }
  // The quick tag editor's own commands and its two menus.
  if (Editor_)
    TViewSidePane::FillEditorBar(QTEToolBar, Editor_->actRevert, Editor_->actButtonApply, Editor_->actFN2T,
                                 Editor_->QTESettingsPopupMenu, Editor_->QTECapitalizerPopupMenu);
  // Both playlist menus have been placed by now, so only their contents are left to fill. Later
  // calls can refill them without touching the other menus.
  RebuildPlaylistMenus();
}

// Reads only options that can be applied again at any time. The pane sizes are left to
// ReadSettings, so rereading these does not move the splitters.
void TMP3ExplorerViewBaseFrame::ReadViewOptions() {
  // The number is a position in the command list of actDBLClickExecute, and the fallback 0 stands
  // for its empty first place.
  DblClickAction = ReadSetting([](TRegVantor& R) { return R.GetMP3EAction(); }, 0);
  ShowTreeLines(AudioExplorerTreeFrame1->AFEShellTree,
                ReadSetting([](TRegVantor& R) { return int(R.GetShowTreeLines()); }, 1) != 0);
}

void TMP3ExplorerViewBaseFrame::ReadSettings() {
  ReadViewOptions();
  RestorePaneSizes([](TRegVantor& R) { return R.GetMP3EWidth(); }, [](TRegVantor& R) { return R.GetMP3EOquinHeight(); });
}

// ---- Panes -------------------------------------------------------------------------------

bool TMP3ExplorerViewBaseFrame::SummaryShown() const { return SummaryStripShown(SummaryFrame); }

void TMP3ExplorerViewBaseFrame::SetSummaryShown(bool Shown) { ShowSummaryStrip(SummaryFrame, Shown); }

void TMP3ExplorerViewBaseFrame::SetQuickFilterShown(bool Shown) { FilterFECaptionPanel->setVisible(Shown); }

void TMP3ExplorerViewBaseFrame::SplitterrmPanelResize() {
  // Dragging the splitter can close or reopen the left pane, so the main window's toggle follows
  // the result. setChecked does not emit triggered, so handlers of that signal do not run in turn.
  const bool Open = Pane_.TrackWidth();
  if (QAction* Folders = MainAction(QStringLiteral("actHideShowFolders"))) Folders->setChecked(Open);
}

void TMP3ExplorerViewBaseFrame::SaveSplitterWidth() {
  const int Width = Pane_.StoredWidth();
  WriteSetting([Width](TRegVantor& R) { R.SetMP3EWidth(Width); });
}

void TMP3ExplorerViewBaseFrame::SummaryFrameSummaryPanelBtnClick() { RunMainAction(QStringLiteral("actSummaryPanel")); }

void TMP3ExplorerViewBaseFrame::FilterFECaptionPanelBtnClick() {
  // The close button does not hide the bar itself. It triggers the main window's toggle, so the
  // toggle's check mark cannot drift from what is shown; without that action the click does
  // nothing.
  QAction* Toggle = MainAction(QStringLiteral("actHideShowDBEFilter"));
  if (!Toggle) return;
  Toggle->trigger();
  // Read after the trigger, so the speed button takes the toggle's new state and not the one
  // before the click.
  QFilterSpeedButton->SetDown(Toggle->isChecked());
}

// ---- Left pages ----------------------------------------------------------------------------

void TMP3ExplorerViewBaseFrame::actFolderViewExecute() {
  // Set before the early return on purpose: triggering a checkable action that is already checked
  // clears its mark. Pressing Ctrl+1 with the folder page open would otherwise leave the page
  // shown but unchecked.
  actFolderView->setChecked(true);
  actQuickTagEditor->setChecked(false);
  if (LeftPageKind_ == PageFolders) return;
  QTEToolBar->hide();
  if (LeftPage_) LeftPage_->hide();
  AudioExplorerTreeFrame1->show();
  // LeftPage_ and LeftPageKind_ change together. The first says which widget to hide on the next
  // switch, the second is what the other methods test.
  LeftPage_ = AudioExplorerTreeFrame1;
  LeftPageKind_ = PageFolders;
  FolderViewKZRSpeedButton->SetDown(true);
}

void TMP3ExplorerViewBaseFrame::actQuickTagEditorExecute() {
  actQuickTagEditor->setChecked(true);
  actFolderView->setChecked(false);
  if (LeftPageKind_ == PageQuickTagEditor || !Editor_) return;
  QTEToolBar->show();
  if (LeftPage_) LeftPage_->hide();
  Editor_->ClearFields();
  TKZRNode* Node = Container_->GetFirstSelected();
  // With nothing selected the editor is loaded with an empty file name and an invalid index.
  // Loading here is needed because selection changes are not passed to the editor while the folder
  // page is open.
  Editor_->LoadFile(Node ? Container_->GetItemFileName(Node) : QString(),
                    Node ? Container_->Model()->IndexOf(Node) : QModelIndex(), -1);
  // The editor is borrowed from the main window rather than made here; the destructor releases it
  // again.
  Pane_.TakeEditor(Editor_);
  LeftPage_ = Editor_.data();
  LeftPageKind_ = PageQuickTagEditor;
  QuickTagViewKZRSpeedButton->SetDown(true);
}

// ---- The list ------------------------------------------------------------------------------

bool TMP3ExplorerViewBaseFrame::IsScanning() { return Container_ && Container_->IsBusy(); }

// The frame keeps ownership, so the pointer is good only for as long as the frame lives.
TKZRContainer* TMP3ExplorerViewBaseFrame::GetContainer() { return Container_.get(); }

QString TMP3ExplorerViewBaseFrame::GetCurrentFolder() const { return AudioExplorerTreeFrame1->SelectedPath(); }

void TMP3ExplorerViewBaseFrame::RefreshHeaderCaption() { AudioExplorerTreeFrame1->RefreshHeader(); }

// Composes the header text and decides in the same pass whether the sub-folder hint is shown. An
// empty /music with files further down gives "Audio File Explorer - No files - (/music) - the
// files are in sub-folders", provided no folder goes unwatched.
void TMP3ExplorerViewBaseFrame::UpdateHeaderCaption(bool Recursive) {
  const QModelIndex Selected = AudioExplorerTreeFrame1->AFEShellTree->currentIndex();
  TFolderTreeModel* Tree = AudioExplorerTreeFrame1->Model();
  QString Name;
  // Cleaned so that a trailing or doubled slash does not spoil the comparisons with the recycle
  // folder and the listed folder below.
  const QString Path = QDir::cleanPath(Tree->PathOf(Selected));
  // The order of the cases matters: the recycle folder also has a path and would show as a plain
  // folder if the path were used first. An entry without a path is named by its text in the tree.
  if (!Selected.isValid())
    Name = QStringLiteral("Apa");
  else if (Tree->IsRecycle(Selected) ||
           (!RecycleFolder_.isEmpty() && !Tree->PathOf(Selected).isEmpty() && Path == QDir::cleanPath(RecycleFolder_)))
    Name = QStringLiteral("Vantor2 Recycle Bin");
  else if (Tree->PathOf(Selected).isEmpty())
    Name = Selected.data().toString();
  else
    Name = Path;
  const int Count = Container_->GetCount();
  // Both values go into one arg call, which replaces the markers in a single pass. A folder whose
  // name contains "%1" or "%2" is therefore shown as it is.
  QString Text = Count > 0 ? QStringLiteral("Audio File Explorer - %1 - (%2)")
                                 .arg(CountText(Count, QStringLiteral("file")), Name)
                           : QStringLiteral("Audio File Explorer - No files - (%1)").arg(Name);
  // The list says what it lists: a list loaded with its sub-folders keeps its "+" through
  // every later change, however the header is asked for.
  const bool SubFolders = Container_->ListsSubFolders() || Recursive;
  // A recursive load of a folder without sub-folders has scanned one folder and gets no "+"; from
  // the second scanned folder on the sign appears.
  if (SubFolders && Container_->GetScannedFolderCount() >= 2) Text += QLatin1Char('+');
  // Folders the list could not watch (the allowance of watches spent) change unseen.
  if (const int Unwatched = Container_->UnwatchedFolders(); Unwatched > 0)
    Text += QStringLiteral(" - changes in %1 not followed").arg(CountText(Unwatched, QStringLiteral("folder")));
  // After a cancelled load the folder's own files are not listed either: no hint then. Nor
  // while the folder waits for its load (the list is empty then whatever the folder holds).
  const QStringList& Listed = Container_->FolderList();
  const bool ListsThisFolder = !Listed.isEmpty() && QDir::cleanPath(Listed.first()) == Path;
  // The cheap tests on the list's state come first and the ones that ask the file system last, so
  // the search below the folder runs only when all the others hold.
  const bool FilesBelow = Count == 0 && ListsThisFolder && !SubFolders &&
                          !Container_->IsBusy() && !Container_->LoadCancelled() && Selected.isValid() &&
                          QFileInfo(Path).isDir() && TKZRFolderScan::HoldsFilesBelow(Path);
  if (FilesBelow) {
    Text += QStringLiteral(" - the files are in sub-folders");
    // The hint lies on the viewport without a layout to manage it, so its size and position are
    // set by hand each time it is shown.
    SubFolderHint->adjustSize();
    SubFolderHint->move(8, 8);
  }
  // Runs on every call, so the hint disappears again as soon as one of the conditions fails.
  SubFolderHint->setVisible(FilesBelow);
  SetHeaderText(MainForm_, Text);
}

void TMP3ExplorerViewBaseFrame::RefreshSummary() {
  SummaryFrame->ShowNoSelection();
  SummaryFrame->ClearPictures();
  // Forgetting the shown file makes ShowSingleItem fill the summary again even when the same file
  // is selected next.
  SummaryFrame->ShownItem.clear();
}

void TMP3ExplorerViewBaseFrame::DisableMoveActions() {
  actMoveUp->setEnabled(false);
  actMoveDown->setEnabled(false);
}

// A selection that touches an edge cannot move past it. Of five rows, selecting 1 and 2 allows
// both directions, selecting 0 forbids up and selecting 4 forbids down. In an empty list the count
// is 0, so row -1 is never asked for.
void TMP3ExplorerViewBaseFrame::UpdateMoveActions() {
  const int Count = Container_->GetSelectedCount();
  const int Rows = Container_->GetCount();
  actMoveUp->setEnabled(Count > 0 && !Container_->Selection()->isRowSelected(0));
  actMoveDown->setEnabled(Count > 0 && !Container_->Selection()->isRowSelected(Rows - 1));
}

void TMP3ExplorerViewBaseFrame::_MP3ExplorerListViewChange() {
  // While the container clears or loads, its rows are not settled, so neither the editor nor the
  // summary follows the selection then.
  if (Container_->IsClearing() || Container_->IsBusy()) return;
  if (LeftPageKind_ == PageQuickTagEditor && Editor_) Editor_->FollowSelection(*Container_);
  UpdateSummary();
}

void TMP3ExplorerViewBaseFrame::_MP3ExplorerListViewClick() { UpdateSummary(); }

void TMP3ExplorerViewBaseFrame::UpdateSummary() {
  const int Count = Container_->GetSelectedCount();
  if (Count == 0) {
    RefreshSummary();
  } else if (Count == 1) {
    ShowSingleItem();
  } else {
    ShowSelection(Count);
  }
  // Properties need exactly one selected row; the mix tagger also needs that row to be a file
  // item, which is asked only when the count is 1.
  EnableMainActions({{QStringLiteral("actProperties"), Count == 1},
                     {QStringLiteral("actMixTagger"), Count == 1 && Container_->IsSelectedFileItem()}});
  UpdateMoveActions();
}

void TMP3ExplorerViewBaseFrame::FollowFileChange(const QString& FileName) {
  // Only the summary: the commands stay as the selection set them, whichever view is shown.
  if (Container_->GetSelectedCount() != 1 || !SummaryFrame->ShowsFile(FileName)) return;
  // ShowSingleItem returns early for a file that is already shown. This flag takes it past that
  // test once, and it clears the flag when it is done.
  SummaryRefresh = true;
  ShowSingleItem();
}

// The caller must have made sure that exactly one row is selected, since the node is used without
// a test for null.
void TMP3ExplorerViewBaseFrame::ShowSingleItem() {
  TKZRNode* Node = Container_->GetFirstSelected();
  const TKZRNodeData& D = Node->Data;
  const QString FullPath = Container_->GetItemFileName(Node);
  // Selection change and click can both arrive for one mouse press, and this test keeps the second
  // from reading the pictures again. It stands before the wait cursor is set, because each
  // override needs its matching restore.
  if (FullPath == SummaryFrame->ShownItem && !SummaryRefresh) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SummaryFrame->ShowItem(D.Path, D.FileName, true);
  // Held is tested before Available, so a file kept busy by another program is shown as busy
  // whatever the other flag says.
  if (D.Held)
    ShowHeldDetails(*SummaryFrame, false);
  else if (D.Available)
    ShowItemDetails(*SummaryFrame, D);
  else
    ShowUnknownDetails(*SummaryFrame, false);  // a missing file has nothing to tell
  // Pictures are read from the file itself, so this is done only if the file exists, the list
  // counted at least one picture and the strip is visible. In every other case the pictures of the
  // previous item are cleared.
  if (QFileInfo::exists(FullPath) && D.PictureCount > 0 && SummaryShown()) {
    LoadSummaryPictures(*SummaryFrame, FullPath, MainForm_);
  } else {
    SummaryFrame->ClearPictures();
  }
  SummaryFrame->ShownItem = FullPath;
  SummaryRefresh = false;
  QApplication::restoreOverrideCursor();
}

void TMP3ExplorerViewBaseFrame::ShowSelection(int Count) {
  // Cleared so that going back from several rows to a single one fills the summary anew, even for
  // the file shown before.
  SummaryFrame->ShownItem.clear();
  SummaryFrame->ShowMultipleItems();
  SummaryFrame->SetSelectedCount(Count);
  SummaryFrame->ClearPictures();
  // The figures are gathered over the whole selection, so that work is skipped while nobody can
  // see the result.
  if (!SummaryShown()) return;
  TSelectionStruct Stats;
  Container_->GetSelectionStats(Stats);
  const auto size = [](qint64 Bytes) {
    return QStringLiteral("%1 (%2 bytes)").arg(BytesToSizeText(quint64(Bytes))).arg(Bytes);
  };
  SummaryFrame->lbl(2)->setText(QStringLiteral("Average size: ") + size(Stats.AverageSize));
  SummaryFrame->lbl(3)->setText(QStringLiteral("Total size: ") + size(Stats.TotalSize));
  SummaryFrame->lbl(4)->setText(QStringLiteral("Total length: ") + Stats.TotalLength);
  SummaryFrame->lbl(5)->setText(QStringLiteral("Average Bitrate: %1 kBps").arg(Stats.AverageBitrate));
}

// ---- Commands ------------------------------------------------------------------------------

void TMP3ExplorerViewBaseFrame::actDBLClickExecute() {
  Log_.Log(QStringLiteral("AFE"), QStringLiteral("Doubleklick: %1").arg(DblClickAction));
  // DblClickAction is the position in this list: 0 has no command, 1 runs actATE, 3 runs
  // actSyncTags and 6 runs actEnqueueToWinamp. The number is kept in the settings, so reordering
  // the list would change what a stored choice does.
  RunDoubleClickCommand(DblClickAction, {nullptr, "actATE", "actFRWizard", "actSyncTags", "actWipeTags", "actDTEWizard",
                                         "actEnqueueToWinamp"});
}

bool TMP3ExplorerViewBaseFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == MP3ExplorerListView && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Delete) {
      RunMainAction(QStringLiteral("actDeleteFiles"));
      // Returning true ends the key press here, so the list view does not handle Delete as well.
      return true;
    }
  }
  return TViewBaseFrame::eventFilter(Watched, Event);
}

// The frame's action and the main window's share a name. This one is what the menus hold, and it
// only forwards to the other.
void TMP3ExplorerViewBaseFrame::actWipeTagsExecute() { RunMainAction(QStringLiteral("actWipeTags")); }

void TMP3ExplorerViewBaseFrame::actMoveUpExecute() {
  TKZRNode* First = Container_->GetFirstSelected();
  if (!First || First->Row == 0) return;
  // The target is the new row of the first selected item: with rows 3 and 4 selected the call is
  // MoveSelection(2).
  Container_->MoveSelection(First->Row - 1);
  Container_->ScrollToSelected();
  // The selected rows may have reached an edge of the list, where the move in that direction has
  // to be switched off.
  UpdateMoveActions();
}

void TMP3ExplorerViewBaseFrame::actMoveDownExecute() {
  TKZRNode* First = Container_->GetFirstSelected();
  // The limit is tested on the last selected row although the target is counted from the first.
  // With rows 3 and 4 of ten selected the call below is MoveSelection(4); with the last row among
  // them nothing happens.
  if (!First || Container_->GetLastSelectedIndex() >= Container_->GetCount() - 1) return;
  Container_->MoveSelection(First->Row + 1);
  Container_->ScrollToSelected();
  UpdateMoveActions();
}

void TMP3ExplorerViewBaseFrame::FilterHandler(const QString& Letter) {
  // Kept so that a later change of the field in the combo box can apply the same letter again.
  FilterLetter_ = Letter;
  Container_->QuickFilter(FilterComboBox->currentText(), FilterLetter_);
}

// Renames the file on disk first and lets the list, the summary, the editor and the main window
// follow only when that succeeded. An unchanged name ends the method before anything is touched.
void TMP3ExplorerViewBaseFrame::SummaryFrameRenameSpeedButtonClick() {
  TKZRNode* Node = Container_->GetFirstSelected();
  if (!Node) return;
  const QString Old = Container_->GetItemFileName(Node);
  const QString OldName = QFileInfo(Old).fileName();
  const QString NewName = SummaryFrame->FilenameEdit->text() + OldName.right(4);
  if (NewName == OldName) return;
  const QString New = QFileInfo(Old).path() + QLatin1Char('/') + NewName;
  // Stays false both when PlainFileName refuses the typed text, in which case the rename is not
  // attempted, and when the rename itself fails. The user gets the same message for either.
  bool Renamed = false;
  {
    // Lives only until the closing brace, so it covers the rename but not the message box or the
    // updates that follow.
    ShellNotificationsOff Quiet(MainForm_);
    // A rename never replaces another file: the target must not exist.
    Renamed = PlainFileName(SummaryFrame->FilenameEdit->text()) && platform::fileops::rename(Old, New);
  }
  if (!Renamed) {
    platform::dialogs().MessageDlg(RenameFailedText(Old), platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  Container_->SetSelectedFileName(NewName);
  SummaryFrame->ShowItem(Node->Data.Path, NewName, true);
  // Records the new path as the one on show, so that ShowSingleItem recognises the file under its
  // new name.
  SummaryFrame->ShownItem = New;
  // An open editor still holds the old path, which no longer exists, so it is given the new one.
  if (LeftPageKind_ == PageQuickTagEditor && Editor_) Editor_->SetFileName(New);
  // The library's records and the playlists that name the file take its new name too.
  if (MainForm_) MainForm_->FileRenamed(Old, New);
}

// ---- Playlists, tasks and the player ----------------------------------------------------

void TMP3ExplorerViewBaseFrame::RebuildPlaylistMenus() {
  FillPlaylistMenus(miPlaylists, PlaylistsPopupMenu, MainAction(QStringLiteral("actAddToNewPlaylist")), StandardModule());
}

void TMP3ExplorerViewBaseFrame::SetupOutlookTasks() {
  if (!MainForm_) return;
  // Emptied first, so that calling this again does not list the tasks twice.
  MainForm_->ClearTaskShortcuts();
  for (const char* Name : {"actAddToDatabaseAssistWithFiles", "actAddToDefaultPlaylist", "actCopyFiles", "actMoveFiles",
                           "actCDDBWizard", "actDTEWizard", "actFRWizard", "actEnqueueToWinamp"})
    if (QAction* A = MainAction(QLatin1String(Name))) MainForm_->AddTaskShortcut(A);
}

TKZRContainer* TMP3ExplorerViewBaseFrame::PlayerContainer() { return Container_.get(); }
