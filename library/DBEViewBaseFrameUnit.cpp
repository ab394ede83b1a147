/*
 * Joins a track list, its summary and filter bar with five switchable side views: albums, custom,
 * search, advanced and the quick tag editor. SwitchSubView shows a page and activates its sub-view
 * or runs the search; queries arrive at ExecuteQuery or ExecuteMixQuery, and LoadList reads the
 * rows, applies the quick filter and resets the command states. ExecuteQuery remembers its query,
 * so the refresh methods can run it again and then restore the selected rows. ListActive_ records
 * whether the user works in the list or in the side pane, and the summary follows the selection
 * while it is set.
 */
#include "library/DBEViewBaseFrameUnit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

#include "controls/KZRSpeedButton.h"
#include "controls/KZRWrapToolBar.h"
#include "controls/TreeLines.h"
#include "core/GeneralDataModule.h"
#include "core/MainFormTexts.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/SummaryFrameUnit.h"
#include "core/VantorDataModule.h"
#include "core/ViewFrameSupport.h"
#include "core/ViewSidePane.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/CustomQueryFrameUnit.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/DBEAlbumViewModel.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBEKeyBar.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEListCommands.h"
#include "library/DBETrackDrag.h"
#include "library/DBEViewState.h"
#include "library/KZRDBEContainer.h"
#include "platform/dialogs.h"
#include "platform/shell_watcher.h"
#include "tags/genre_class.h"

using namespace DBEViewState;

namespace {

QString DatabaseViewKey() { return TRegVantor::RootKey() + QStringLiteral("\\DBE\\View\\Normal"); }

// While a list is read, the window's events are handled (and the progress window painted)
// once per this many milliseconds: well within the tenth of a second in which a window
// feels as if it answers at once.
constexpr int kListEventsEveryMs = 15;

// The tool tip doubles as the marker of an unavailable command, so giving such an action another
// tool tip would make it count as available.
bool NotAvailable(const QAction* Action) { return Action->toolTip() == MainFormTexts::NotAvailableText(); }

// The result list: a drag out of it carries the dragged tracks' ids in the program's own
// type, which the libraries tree takes (and anything else refuses); rows moved within the
// list are handled by the list container, which looks only at the drag's source.
class TDBEListTreeView : public QTreeView {
 public:
  TDBEListTreeView(QWidget* Parent, std::function<QList<int>()> DraggedIDs)
      : QTreeView(Parent), DraggedIDs_(std::move(DraggedIDs)) {}

 protected:
  // The view's own drag handling is replaced completely: the offered actions are copy and move,
  // with copy as the default. The base version removes the dragged rows after a move; this one
  // leaves the rows alone whatever the drop reports.
  void startDrag(Qt::DropActions) override {
    const QList<int> IDs = DraggedIDs_();
    if (IDs.isEmpty()) return;
    auto* Drag = new QDrag(this);
    // The QDrag takes ownership of the mime data that Encode allocates.
    Drag->setMimeData(DBETrackDrag::Encode(IDs));
    Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  }

 private:
  std::function<QList<int>()> DraggedIDs_;
};

}  // namespace

TDBEViewBaseFrame::TDBEViewBaseFrame(QWidget* AOwner, QWidget* ToolbarHost, QWidget* PlayerHost, QWidget* ToolsHost,
                                     TStandardDatabaseDataModule* StandardModule, TVantorDataModule* LibraryModule,
                                     IMainForm* MainForm)
    : TViewBaseFrame(AOwner, ToolbarHost, PlayerHost, ToolsHost, StandardModule, LibraryModule),
      MainForm_(MainForm ? MainForm : dynamic_cast<IMainForm*>(AOwner)) {
  // A cross cast from the interface to its QObject side; it gives null when there is no main form
  // or when the form is not a QObject.
  MainObject_ = dynamic_cast<QObject*>(MainForm_);
  setObjectName(QStringLiteral("DBEViewBaseFrame"));
  RunModal = [](QDialog& Dialog) { return Dialog.exec(); };
  Editor_ = MainForm_ ? MainForm_->GetQuickTagEditorFrame() : nullptr;
  // The actions come first, because BuildUi puts them on the view buttons and BuildSubViews on the
  // tool bars.
  BuildActions();
  BuildUi();
  const bool Underline = ReadSetting([](TRegVantor& R) { return int(R.GetUnderline()); }, 1) != 0;
  const bool Italic = ReadSetting([](TRegVantor& R) { return int(R.GetItalicize()); }, 1) != 0;
  // Needs DBEListView from BuildUi. The sub-views built further down receive this frame, so the
  // container exists before they do.
  Container_ = std::make_unique<TKZRDBEContainer>(this, DBEListView, DatabaseViewKey(), Underline, Italic);
  if (LibraryModule) Container_->Database = &LibraryModule->Database();
  connect(Container_->Selection(), &QItemSelectionModel::selectionChanged, this, &TDBEViewBaseFrame::DBEListViewChange);
  connect(Container_.get(), &TKZRDBEContainer::HeldFileLetGo, this, &TDBEViewBaseFrame::FollowFileChange);
  // A click on a row that is already selected changes no selection and so raises no
  // selectionChanged. This brings the summary back to the list after the user has worked in the
  // side pane.
  connect(DBEListView, &QTreeView::clicked, this, [this] {
    ListActive_ = true;
    UpdateSummary();
  });
  ConnectListView(DBEListView, HeaderPopupMenu, actDBLClick);
  BuildSubViews();
  BuildMenus();
  // Writes into the album, custom and library frames and sizes the panes, so it has to follow
  // BuildSubViews and BuildUi.
  ReadSettings();
  SummaryFrame->ShowNoSelection();
  ApplyCommandStates();
  // Comes last, since switching clears the container, uses the sub-views and fills the summary and
  // the caption, all of which must be built by then.
  SwitchSubView(StartMode(ReadSetting([](TRegVantor& R) { return R.GetDBELastPage(); }, 0)));
}

TDBEViewBaseFrame::~TDBEViewBaseFrame() {
  // Caching is stopped before the albums are cleared, so that it does not go on working on entries
  // that are being removed.
  DBEAlbumViewFrame1->StopCaching();
  DBEAlbumViewFrame1->ClearAlbums();
  DBECustomViewFrame1->ClearTree();
  // Height and mode are copied into locals because the setting writers below capture plain values,
  // not the view.
  const int Height = OquinHeight();
  const int Mode = ViewMode_;
  WriteSetting([Height](TRegVantor& R) { R.SetDBEOquinHeight(Height); });
  SaveSplitterWidth();
  WriteSetting([Mode](TRegVantor& R) { R.SetDBELastPage(Mode); });
  if (Container_ && Container_->ColumnsChanged()) {
    try {
      Container_->SaveColumns();
    } catch (const std::exception&) {
      // A layout that cannot be stored is no reason to take the program down while it closes.
    }
  }
  // The editor was obtained from the main form and is not this view's to delete. Qt deletes a
  // widget together with its children, so the editor must leave this view's widget tree before the
  // base destructor runs.
  Pane_.ReleaseForeignWidgets(Editor_, parentWidget());
  // Balances the watch that WatchShownFolder set; WatchedFolder_ is empty when no watch was
  // obtained.
  if (Watcher_ && !WatchedFolder_.isEmpty()) Watcher_->unwatch(WatchedFolder_);
  // Released while the list view it was built on still exists: Qt deletes the child widgets later,
  // in the base class destructor.
  Container_.reset();
}

// The standard module's store comes first and the library module's is the fallback; the result is
// null when neither module supplies one.
TRegVantor* TDBEViewBaseFrame::SettingsStore() const {
  if (StandardModule() && StandardModule()->RegVantor) return StandardModule()->RegVantor;
  return LibraryModule() ? LibraryModule()->Settings : nullptr;
}

// ---- Building ------------------------------------------------------------------------------

void TDBEViewBaseFrame::BuildActions() {
  // The object name is more than a label: SetCommandsEnabled finds the view's own actions among
  // its direct children by that name, so it must match the names in the command states. The
  // shortcut context lets a key work while the focus is inside this view, and addAction is what
  // ties the shortcut to the view.
  auto action = [this](const char* Name, const QString& Caption, QKeySequence Key = {}) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(QLatin1String(Name));
    A->setShortcut(Key);
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(A);
    return A;
  };
  actNewCollection = action("actNewCollection", QStringLiteral("New Library..."));
  actDelete = action("actDelete", QStringLiteral("Remove From Database"));
  actConnectDatabase = action("actConnectDatabase", QStringLiteral("Connect Database..."));
  actNewDB = action("actNewDB", QStringLiteral("Create Database..."));
  actCustomSQL = action("actCustomSQL", QStringLiteral("Query"));
  actRefresh = action("actRefresh", QStringLiteral("Refresh"));
  actMoveUp = action("actMoveUp", QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Up));
  actMoveDown = action("actMoveDown", QStringLiteral("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_Down));
  actWipeTags = action("actWipeTags", QStringLiteral("Customize..."));
  actWipeTags->setToolTip(QStringLiteral("Customize which tags you would like to delete"));
  actSaveDBQuery = action("actSaveDBQuery", QStringLiteral("Save Query..."));
  actLoadDBQuery = action("actLoadDBQuery", QStringLiteral("Load Query..."));
  actClearDBQ = action("actClearDBQ", QStringLiteral("Clear Query"));
  actRemapFilename = action("actRemapFilename", QStringLiteral("Remap Filename..."));
  actReadAliasContents = action("actReadAliasContents", QStringLiteral("Recurse"));
  actDBLClick = action("actDBLClick", QStringLiteral("Double Click"));
  actCreatePlaylist = action("actCreatePlaylist", QStringLiteral("Add To New Playlist..."));
  actNormalViewProperties = action("actNormalViewProperties", QStringLiteral("Properties..."));
  actCollectionProperties = action("actCollectionProperties", QStringLiteral("Properties..."));
  actAliasProperties = action("actAliasProperties", QStringLiteral("Properties..."));
  actBrowseArtistListView = action("actBrowseArtistListView", QStringLiteral("Browse All Items From This Artist"));
  actBrowseAlbumListView = action("actBrowseAlbumListView", QStringLiteral("Browse All Items From This Album"));
  actBrowseGenreListView = action("actBrowseGenreListView", QStringLiteral("Browse All Items In This Genre"));
  actAlbumView = action("actAlbumView", QStringLiteral("Albums"), QKeySequence(Qt::CTRL | Qt::Key_1));
  actCustomView = action("actCustomView", QStringLiteral("Custom"), QKeySequence(Qt::CTRL | Qt::Key_2));
  actSearchView = action("actSearchView", QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_3));
  actLibraryVolumeView = action("actLibraryVolumeView", QStringLiteral("Advanced"), QKeySequence(Qt::CTRL | Qt::Key_4));
  actQuickTagEditor = action("actQuickTagEditor", QStringLiteral("Quick Tag Editor"), QKeySequence(Qt::CTRL | Qt::Key_5));
  actSynchronizeVolume = action("actSynchronizeVolume", QStringLiteral("Synchronize Volume..."));
  actSearchInMixedTracks = action("actSearchInMixedTracks", QStringLiteral("Search in mixed tracks also"));
  actSearchInMixedTracks->setToolTip(QStringLiteral("Search in mixed tracks also"));
  actSearchInMixedTracks->setCheckable(true);
  actSearchInMixedTracks->setChecked(true);
  // The order is that of the modes: position 0 is mode 1, position 4 is mode 5. SwitchSubView
  // keeps the same order in its own lists, so a new view has to be added in both places.
  const QList<QAction*> Views{actAlbumView, actCustomView, actSearchView, actLibraryVolumeView, actQuickTagEditor};
  for (int I = 0; I < Views.size(); ++I) {
    Views[I]->setCheckable(true);
    // Connected to triggered, not toggled: SwitchSubView sets the check marks with setChecked,
    // which does not emit triggered, so a switch does not call itself again.
    connect(Views[I], &QAction::triggered, this, [this, Mode = I + 1] { SwitchSubView(Mode); });
  }
  connect(actCustomSQL, &QAction::triggered, this, &TDBEViewBaseFrame::actCustomSQLExecute);
  connect(actSaveDBQuery, &QAction::triggered, this, &TDBEViewBaseFrame::actSaveDBQueryExecute);
  connect(actLoadDBQuery, &QAction::triggered, this, &TDBEViewBaseFrame::actLoadDBQueryExecute);
  connect(actClearDBQ, &QAction::triggered, this, &TDBEViewBaseFrame::actClearDBQExecute);

  BuildRatingActions();
  // The ratings' keys belong to the view, as every other command of it.
  for (QAction* A : RatingActions) A->setShortcutContext(Qt::WidgetWithChildrenShortcut);

  connect(actRefresh, &QAction::triggered, this, &TDBEViewBaseFrame::actRefreshExecute);
  connect(actDelete, &QAction::triggered, this, &TDBEViewBaseFrame::actDeleteExecute);
  connect(actMoveUp, &QAction::triggered, this, &TDBEViewBaseFrame::actMoveUpExecute);
  connect(actMoveDown, &QAction::triggered, this, &TDBEViewBaseFrame::actMoveDownExecute);
  connect(actDBLClick, &QAction::triggered, this, &TDBEViewBaseFrame::actDBLClickExecute);
  // The view's action only passes the command on to the main form's action of the same name.
  connect(actWipeTags, &QAction::triggered, this, [this] { RunMainAction(QStringLiteral("actWipeTags")); });
  connect(actRemapFilename, &QAction::triggered, this, &TDBEViewBaseFrame::actRemapFilenameExecute);
  connect(actReadAliasContents, &QAction::triggered, this, &TDBEViewBaseFrame::actReadAliasContentsExecute);
  connect(actBrowseArtistListView, &QAction::triggered, this, [this] { BrowseExecute(QStringLiteral("artist")); });
  connect(actBrowseAlbumListView, &QAction::triggered, this, [this] { BrowseExecute(QStringLiteral("album")); });
  connect(actBrowseGenreListView, &QAction::triggered, this, [this] { BrowseExecute(QStringLiteral("genre")); });
  connect(actConnectDatabase, &QAction::triggered, this, &TDBEViewBaseFrame::actConnectDatabaseExecute);
  connect(actNewDB, &QAction::triggered, this, &TDBEViewBaseFrame::actNewDBExecute);
  connect(actNewCollection, &QAction::triggered, this, &TDBEViewBaseFrame::actNewCollectionExecute);
  connect(actCreatePlaylist, &QAction::triggered, this, &TDBEViewBaseFrame::actCreatePlaylistExecute);
  connect(actNormalViewProperties, &QAction::triggered, this, &TDBEViewBaseFrame::actNormalViewPropertiesExecute);
  connect(actCollectionProperties, &QAction::triggered, this, &TDBEViewBaseFrame::actCollectionPropertiesExecute);
  connect(actAliasProperties, &QAction::triggered, this, &TDBEViewBaseFrame::actAliasPropertiesExecute);
  connect(actSynchronizeVolume, &QAction::triggered, this, &TDBEViewBaseFrame::actSynchronizeVolumeExecute);
}

void TDBEViewBaseFrame::BuildUi() {
  const auto menu = [this](const char* Name, const QString& Caption = {}) { return NewMenu(Name, Caption); };
  HeaderPopupMenu = menu("HeaderPopupMenu");
  ListViewPopupMenu = menu("ListViewPopupMenu");
  NormalViewPopupMenu = menu("NormalViewPopupMenu");
  FileEmbedMenu = menu("FileEmbedMenu", QStringLiteral("&File"));
  EditEmbedMenu = menu("EditEmbedMenu", QStringLiteral("&Edit"));
  ToolsEmbedMenu = menu("ToolsEmbedMenu", QStringLiteral("&Tools"));
  PlayEmbedMenu = menu("PlayEmbedMenu", QStringLiteral("Play"));
  DeleteTagsPopupMenu = menu("DeleteTagsPopupMenu");
  PlaylistsPopupMenu = menu("PlaylistsPopupMenu");
  AddItemsPopupMenu = menu("AddItemsPopupMenu");
  BrowseByPopupMenu = menu("BrowseByPopupMenu");
  ReportPopupMenu = menu("ReportPopupMenu");
  miPlaylists = menu("miPlaylists", QStringLiteral("Add To An Existing Playlist"));

  // ---- Layout: [side pane (view buttons, stacked sub-views, renderer) | list, filter, summary]
  auto* Outer = new QHBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Pane_.MainSplitter = new QSplitter(Qt::Horizontal, this);
  Pane_.MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  Outer->addWidget(Pane_.MainSplitter);

  SplitterrmPanel = new QWidget(Pane_.MainSplitter);
  SplitterrmPanel->setObjectName(QStringLiteral("SplitterrmPanel"));
  auto* LeftLayout = new QVBoxLayout(SplitterrmPanel);
  LeftLayout->setContentsMargins(0, 0, 0, 0);
  LeftLayout->setSpacing(1);
  ViewsPanel = new QWidget(SplitterrmPanel);
  ViewsPanel->setObjectName(QStringLiteral("ViewsPanel"));
  auto* ViewsBar = new QHBoxLayout(ViewsPanel);
  ViewsBar->setContentsMargins(0, 0, 0, 0);
  // One row per view button: the member that receives the pointer, the object name, the action and
  // the hint.
  const struct {
    TKZRSpeedButton** Button;
    const char* Name;
    QAction* Action;
    const char* Hint;
  } Buttons[] = {{&AlbumViewKZRSpeedButton, "AlbumViewKZRSpeedButton", actAlbumView, "Album/Artist View"},
                 {&CustomViewKZRSpeedButton, "CustomViewKZRSpeedButton", actCustomView, "Custom View"},
                 {&SearchKZRSpeedButton, "SearchKZRSpeedButton", actSearchView, "Search View"},
                 {&AdvancedViewKZRSpeedButton, "AdvancedViewKZRSpeedButton", actLibraryVolumeView, "Advanced View"},
                 {&QuickTaggerViewKZRSpeedButton, "QuickTaggerViewKZRSpeedButton", actQuickTagEditor,
                  "Quick Tag Editor"}};
  for (const auto& B : Buttons) {
    auto* Button = new TKZRSpeedButton(ViewsPanel);
    Button->setObjectName(QLatin1String(B.Name));
    Button->SetAction(B.Action);
    // An unavailable view shows its action's tool tip, which says so, in place of the hint.
    Button->setToolTip(NotAvailable(B.Action) ? B.Action->toolTip() : QString::fromLatin1(B.Hint));
    Button->SetGroupIndex(10);
    // The caption's width plus 16 pixels, so a caption of 40 pixels asks for 56. These minimums
    // add up in the panel's layout, from which SplitterrmPanelResize takes the least width of the
    // open pane.
    Button->setMinimumSize(Button->fontMetrics().horizontalAdvance(Button->Caption()) + 16, 22);
    ViewsBar->addWidget(Button);
    *B.Button = Button;
  }
  ViewsBar->addStretch();
  LeftLayout->addWidget(ViewsPanel);
  Pane_.LeftSplitter = new QSplitter(Qt::Vertical, SplitterrmPanel);
  Pane_.LeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
  LeftLayout->addWidget(Pane_.LeftSplitter, 1);
  SubViewStack = new QStackedWidget(Pane_.LeftSplitter);
  SubViewStack->setObjectName(QStringLiteral("SubViewStack"));
  OquinrmPanel = new QWidget(Pane_.LeftSplitter);
  // The pane helper gets the splitters and both panels here; the width tracking, the stored sizes
  // and the moves of the editor go through it.
  Pane_.SplitterrmPanel = SplitterrmPanel;
  Pane_.OquinrmPanel = OquinrmPanel;
  Pane_.OpenWidth = OpenSplitterWidth;
  OquinrmPanel->setObjectName(QStringLiteral("OquinrmPanel"));
  new QVBoxLayout(OquinrmPanel);
  OquinrmPanel->layout()->setContentsMargins(0, 0, 0, 0);
  // Extra height goes to the sub-views; the lower panel keeps its own.
  Pane_.LeftSplitter->setStretchFactor(0, 1);
  Pane_.LeftSplitter->setStretchFactor(1, 0);

  auto* Right = new QWidget(Pane_.MainSplitter);
  Right->setObjectName(QStringLiteral("RightContainerPanel"));
  auto* RightLayout = new QVBoxLayout(Right);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  RightLayout->setSpacing(0);
  // The ids are collected when a drag starts, not now, so they are those of the selection at that
  // moment. They are narrowed to int because the drag format carries a list of int.
  DBEListView = new TDBEListTreeView(Right, [this] {
    QList<int> IDs;
    for (const qint64 ID : SelectedTrackIDs()) IDs << int(ID);
    return IDs;
  });
  DBEListView->setObjectName(QStringLiteral("DBEListView"));
  DBEListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBEListView->setIndentation(18);
  DBEListView->setRootIsDecorated(true);
  DBEListView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both objects are watched because Qt delivers mouse presses to the viewport, but key and focus
  // events to the view itself.
  DBEListView->installEventFilter(this);
  DBEListView->viewport()->installEventFilter(this);
  connect(DBEListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // The request counts as work in the list even when no menu opens. The policy is tested again
    // because ApplyCommandStates switches it off while the first selected row is a child row.
    ListActive_ = true;
    if (DBEListView->contextMenuPolicy() == Qt::CustomContextMenu && ListViewPopupMenu->isEnabled())
      ListViewPopupMenu->popup(DBEListView->viewport()->mapToGlobal(At));
  });
  QFont HeaderFont = DBEListView->header()->font();
  HeaderFont.setFamily(QStringLiteral("Tahoma"));
  DBEListView->header()->setFont(HeaderFont);
  RightLayout->addWidget(DBEListView, 1);
  BuildFilterBar(Right);
  SummaryFrame = new TSummaryFrame(Right);
  SummaryFrame->setObjectName(QStringLiteral("SummaryFrame"));
  RightLayout->addWidget(SummaryFrame);
  connect(SummaryFrame->RenameSpeedButton, &TKZRSpeedButton::OnClick, this,
          &TDBEViewBaseFrame::SummaryFrameRenameSpeedButtonClick);
  connect(SummaryFrame, &TSummaryFrame::SummaryPanelBtnClick, this,
          [this] { RunMainAction(QStringLiteral("actSummaryPanel")); });
  // When the window grows the list side takes the added width and the side pane keeps its own.
  Pane_.MainSplitter->setStretchFactor(0, 0);
  Pane_.MainSplitter->setStretchFactor(1, 1);
  connect(Pane_.MainSplitter, &QSplitter::splitterMoved, this, &TDBEViewBaseFrame::SplitterrmPanelResize);
  // A click into the side pane makes the sub-view, not the list, the active control.
  SplitterrmPanel->installEventFilter(this);
  // A null widget, as when the application loses the focus, leaves ListActive_ as it was, and so
  // does a widget outside both areas, such as the summary panel. The last area used therefore
  // stays in force.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
    if (!Now) return;
    if (IsWithin(Now, DBEListView)) ListActive_ = true;
    else if (IsWithin(Now, SplitterrmPanel)) ListActive_ = false;
  });

  SummarySpeedButton = NewPaneButton("SummarySpeedButton", QStringLiteral("Summary"), 1);
  ShortCutSpeedButton = NewPaneButton("ShortCutSpeedButton", QStringLiteral("Shortcuts"), 2);
  FoldersSpeedButton = NewPaneButton("FoldersSpeedButton", QStringLiteral("Folders"), 3);
  QFilterSpeedButton = NewPaneButton("QFilterSpeedButton", QStringLiteral("Quick Filter"), 4);
}

void TDBEViewBaseFrame::BuildSubViews() {
  // Each sub-view sits on its own page of the stack with its tool bar above it.
  auto page = [this](const char* Name, auto*& Bar, const char* BarName) {
    // The pages are added to the stack in the order of the calls below, and the stack index must
    // be the mode less one: albums 0, custom 1, search 2, advanced 3, editor 4. PageOf and
    // SwitchSubView rely on it.
    auto* Page = new QWidget(SubViewStack);
    Page->setObjectName(QLatin1String(Name));
    auto* Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);
    using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(Bar)>>;
    // Bar is a reference to the member pointer, so this assigns the member itself, and the class
    // created is the one the member is declared with.
    Bar = new Kind(Page);
    Bar->setObjectName(QLatin1String(BarName));
    if constexpr (std::is_same_v<Kind, QToolBar>) Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Layout->addWidget(Bar);
    SubViewStack->addWidget(Page);
    return Page;
  };
  QWidget* AlbumPage = page("AlbumViewPage", AlbumViewToolBar, "AlbumViewToolBar");
  DBEAlbumViewFrame1 = new TDBEAlbumViewFrame(AlbumPage, this, MainForm_, LibraryModule());
  DBEAlbumViewFrame1->setObjectName(QStringLiteral("DBEAlbumViewFrame1"));
  AlbumPage->layout()->addWidget(DBEAlbumViewFrame1);
  // The album view's two mode commands are pictures with hints.
  AlbumViewToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  AlbumViewToolBar->addActions({DBEAlbumViewFrame1->actDBEAlbumView, DBEAlbumViewFrame1->actDBEArtistView});
  QWidget* CustomPage = page("CustomViewPage", CustomViewToolBar, "CustomViewToolBar");
  DBECustomViewFrame1 = new TDBECustomViewFrame(CustomPage, this, LibraryModule(), SettingsStore(), MainForm_);
  DBECustomViewFrame1->setObjectName(QStringLiteral("DBECustomViewFrame1"));
  CustomPage->layout()->addWidget(DBECustomViewFrame1);
  CustomViewToolBar->addAction(DBECustomViewFrame1->actCustomizeDBView);
  QWidget* SearchPage = page("SearchViewPage", CustomQueryToolBar, "CustomQueryToolBar");
  CustomQueryFrame1 = new TCustomQueryFrame(SearchPage, LibraryModule(), StandardModule());
  CustomQueryFrame1->setObjectName(QStringLiteral("CustomQueryFrame1"));
  // Agrees with the first entry of ConditionComboBox, which is the one shown at the start.
  CustomQueryFrame1->Operator = QStringLiteral("AND");
  CustomQueryFrame1->SearchAction = actCustomSQL;
  // Wrapped in a lambda rather than copied, so a RunModal that is replaced on this view later also
  // serves the search frame.
  CustomQueryFrame1->RunModal = [this](QDialog& Dialog) { return RunModal(Dialog); };
  CustomQueryFrame1->SetGenres(TGenreObject().genreNames());
  SearchPage->layout()->addWidget(CustomQueryFrame1);
  QWidget* AdvancedPage = page("AdvancedViewPage", AdvancedViewToolBar, "AdvancedViewToolBar");
  DBELibraryVolumeFrame1 = new TDBELibraryVolumeFrame(AdvancedPage, this, LibraryModule(), SettingsStore(), MainForm_);
  DBELibraryVolumeFrame1->setObjectName(QStringLiteral("DBELibraryVolumeFrame1"));
  AdvancedPage->layout()->addWidget(DBELibraryVolumeFrame1);
  QuickTagEditorPage = page("QuickTagEditorPage", QTEToolBar, "QTEToolBar");

  CustomQueryToolBar->addActions({actCustomSQL, actLoadDBQuery, actSaveDBQuery, actClearDBQ, actSearchInMixedTracks});
  ConditionComboBox = new QComboBox(CustomQueryToolBar);
  ConditionComboBox->setObjectName(QStringLiteral("ConditionComboBox"));
  ConditionComboBox->addItems({QStringLiteral("All criterias MUST be true"), QStringLiteral("Any criteria MAY be true")});
  // The activated signal comes from a choice by the user, not from setting the entry in code.
  connect(ConditionComboBox, &QComboBox::activated, this, &TDBEViewBaseFrame::ConditionComboBoxChange);
  CustomQueryToolBar->addWidget(ConditionComboBox);
  AdvancedViewToolBar->addActions({actNewCollection, DBELibraryVolumeFrame1->actNewVolume,
                                   DBELibraryVolumeFrame1->actAddFiles, DBELibraryVolumeFrame1->actAddDirectories,
                                   actSynchronizeVolume, actReadAliasContents, actDelete});

  // The quick tag editor's own commands and its two menus.
  if (Editor_)
    TViewSidePane::FillEditorBar(QTEToolBar, Editor_->actRevert, Editor_->actButtonApply, Editor_->actFN2T,
                                 Editor_->QTESettingsPopupMenu, Editor_->QTECapitalizerPopupMenu);
}

void TDBEViewBaseFrame::BuildFilterBar(QWidget* Parent) {
  FilterFECaptionPanel = new QWidget(Parent);
  FilterFECaptionPanel->setObjectName(QStringLiteral("FilterFECaptionPanel"));
  auto* Layout = new QHBoxLayout(FilterFECaptionPanel);
  Layout->setContentsMargins(2, 1, 2, 1);
  Layout->setSpacing(0);
  Layout->addWidget(new QLabel(QStringLiteral("Quick Filter"), FilterFECaptionPanel));
  FilterComboBox = new QComboBox(FilterFECaptionPanel);
  FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
  FilterComboBox->addItems(TDBEQuickFilter::FieldCaptions());
  // Set before the signal is connected: the handler ends in FillFromResultSet, which uses
  // Container_, and the constructor creates that only after BuildUi.
  FilterComboBox->setCurrentText(QuickFilter.Field);
  connect(FilterComboBox, &QComboBox::currentTextChanged, this, [this](const QString& Field) {
    QuickFilter.Field = Field;
    // The key already pressed is applied again, now to the new field.
    FilterButtonClick(QuickFilter.Key);
  });
  Layout->addWidget(FilterComboBox);
  auto* Letters = new QToolBar(FilterFECaptionPanel);
  Letters->setObjectName(QStringLiteral("ToolBar1"));
  Letters->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 3px; }"));
  FilterButtons = new QButtonGroup(this);
  FilterButtons->setObjectName(QStringLiteral("FilterButtons"));
  FilterButtons->setExclusive(true);
  // Letters use their character codes, 65 to 90, as ids, so they do not collide with the ids 100
  // to 109.
  QList<int> Ids{TDBEQuickFilter::KeyAll, TDBEQuickFilter::KeyOther};
  for (int Key = 'A'; Key <= 'Z'; ++Key) Ids << Key;
  for (int Key = 100; Key <= 109; ++Key) Ids << Key;
  QList<TDBEKey> Keys;
  for (const int Key : Ids) {
    const QString Caption = TDBEQuickFilter::KeyCaption(Key);
    // Each entry holds the caption, the id, the object name and the hint; only the two special
    // keys have a hint.
    Keys.append({Caption, Key,
                 Key == TDBEQuickFilter::KeyAll     ? QStringLiteral("FilterAll")
                 : Key == TDBEQuickFilter::KeyOther ? QStringLiteral("FilterOther")
                                                    : QStringLiteral("Filter") + Caption,
                 Key == TDBEQuickFilter::KeyAll     ? QStringLiteral("Show all items")
                 : Key == TDBEQuickFilter::KeyOther ? QStringLiteral("Show items that start with a non alfa-numeric value")
                                                    : QString()});
  }
  AddKeys(Letters, FilterButtons, Keys, [this](int Key) { FilterButtonClick(Key); });
  Layout->addWidget(Letters, 1);
  auto* Close = new QToolButton(FilterFECaptionPanel);
  Close->setObjectName(QStringLiteral("FilterFECaptionPanelBtn"));
  Close->setText(QStringLiteral("x"));
  Close->setAutoRaise(true);
  connect(Close, &QToolButton::clicked, this, &TDBEViewBaseFrame::FilterFECaptionPanelBtnClick);
  Layout->addWidget(Close);
  // The caller must have given Parent its layout already. The position in the window follows from
  // the call order: BuildUi calls this after adding the list and before adding the summary.
  Parent->layout()->addWidget(FilterFECaptionPanel);
}

// ---- Settings and panes ----------------------------------------------------------------------

void TDBEViewBaseFrame::ReadViewOptions() {
  // Everything read in this method can be read again at any time without moving the panes; the
  // sizes are restored separately in ReadSettings.
  DblClickAction = ReadSetting([](TRegVantor& R) { return R.GetDBEAction(); }, 0);
  ActiveField = ReadViewText(SettingsStore(), [](TRegVantor& R) { return R.GetDBEActiveField(); }, QStringLiteral("Artist"));
  DBELibraryVolumeFrame1->SetActiveField(ActiveField);
  DBEAlbumViewFrame1->CachingEnabled =
      ReadSetting([](TRegVantor& R) { return int(R.GetDBECacheAlbumView()); }, 0) != 0;
  DBEAlbumViewFrame1->ShowSummary =
      ReadSetting([](TRegVantor& R) { return int(R.GetDBEAlbumViewSummary()); }, 1) != 0;
  const bool Lines = ReadSetting([](TRegVantor& R) { return int(R.GetShowTreeLines()); }, 1) != 0;
  ShowTreeLines(DBECustomViewFrame1->VSTCustom, Lines);
  ShowTreeLines(DBELibraryVolumeFrame1->LibraryVolumeTree, Lines);
}

void TDBEViewBaseFrame::ReadSettings() {
  ReadViewOptions();
  RestorePaneSizes([](TRegVantor& R) { return R.GetDBEWidth(); }, [](TRegVantor& R) { return R.GetDBEOquinHeight(); });
}

bool TDBEViewBaseFrame::SummaryShown() const { return SummaryStripShown(SummaryFrame); }

void TDBEViewBaseFrame::SetSummaryShown(bool Shown) { ShowSummaryStrip(SummaryFrame, Shown); }

void TDBEViewBaseFrame::SetQuickFilterShown(bool Shown) { FilterFECaptionPanel->setVisible(Shown); }

void TDBEViewBaseFrame::SplitterrmPanelResize() {
  // A closed pane gets the minimum width 0, since any larger minimum would hold it open at that
  // width.
  const bool Open = Pane_.TrackWidth();
  // Open, never narrower than its row of view buttons needs.
  SplitterrmPanel->setMinimumWidth(
      Open ? std::max(OpenSplitterWidth, SplitterrmPanel->layout()->minimumSize().width()) : 0);
  // setChecked brings the menu entry in line without emitting triggered, so the command itself is
  // not run by a moved splitter.
  if (QAction* Folders = MainAction(QStringLiteral("actHideShowFolders"))) Folders->setChecked(Open);
  FoldersSpeedButton->SetDown(Open);
}

void TDBEViewBaseFrame::SaveSplitterWidth() {
  const int Width = Pane_.StoredWidth();
  WriteSetting([Width](TRegVantor& R) { R.SetDBEWidth(Width); });
}

void TDBEViewBaseFrame::FilterFECaptionPanelBtnClick() {
  QAction* Toggle = MainAction(QStringLiteral("actHideShowDBEFilter"));
  if (!Toggle) return;
  // The main form's toggle is triggered instead of hiding the bar here, so that its check mark
  // stays true to what is shown; the pane button then copies the resulting state. Without a main
  // form action the click does nothing.
  Toggle->trigger();
  QFilterSpeedButton->SetDown(Toggle->isChecked());
}

// ---- Sub-views -------------------------------------------------------------------------------

QWidget* TDBEViewBaseFrame::PageOf(int Mode) const {
  // Modes count from 1 and pages from 0; a mode outside the range gives null.
  return Mode >= ModeAlbums && Mode <= ModeQuickTagEditor ? SubViewStack->widget(Mode - 1) : nullptr;
}

// The search and the quick tag editor have no sub-view interface and give null, which callers must
// test before using the result.
IExplorerSubView* TDBEViewBaseFrame::SubViewOf(int Mode) const {
  switch (Mode) {
    case ModeAlbums: return DBEAlbumViewFrame1;
    case ModeCustom: return DBECustomViewFrame1;
    case ModeAdvanced: return DBELibraryVolumeFrame1;
    default: return nullptr;
  }
}

void TDBEViewBaseFrame::SwitchSubView(int Mode) {
  const QList<QAction*> Views{actAlbumView, actCustomView, actSearchView, actLibraryVolumeView, actQuickTagEditor};
  const QList<TKZRSpeedButton*> Buttons{AlbumViewKZRSpeedButton, CustomViewKZRSpeedButton, SearchKZRSpeedButton,
                                        AdvancedViewKZRSpeedButton, QuickTaggerViewKZRSpeedButton};
  // The range is tested first because the mode less one indexes the lists. An unavailable view, or
  // the editor page without an editor, leaves the current view in place.
  if (Mode < ModeAlbums || Mode > ModeQuickTagEditor || NotAvailable(Views[Mode - 1])) return;
  if (Mode == ModeQuickTagEditor && !Editor_) return;
  for (int I = 0; I < Views.size(); ++I) {
    // The action and its button are set together, so exactly one of the five is marked in both
    // rows.
    Views[I]->setChecked(I == Mode - 1);
    Buttons[I]->SetDown(I == Mode - 1);
  }
  // The album view's picture caching runs only while the album view is shown.
  if (Mode == ModeAlbums)
    DBEAlbumViewFrame1->ResumeCaching();
  else
    DBEAlbumViewFrame1->StopCaching();
  if (Mode == ModeQuickTagEditor) {
    // The fields are emptied before the editor appears on this page; LoadQuickTagEditor fills them
    // from the selection further down.
    Editor_->ClearFields();
    Pane_.TakeEditor(Editor_, QuickTagEditorPage);
  }
  // The stack shows the sub-view with exactly its own tool bar.
  SubViewStack->setCurrentIndex(Mode - 1);
  // Mode 3, for example, checks the main form's item "miView3".
  if (QAction* Item = MainAction(QStringLiteral("miView%1").arg(Mode))) Item->setChecked(true);
  // Must be set before the new view fills the list, because UpdateHeaderCaption and
  // GetSelectedNodeText choose their source by it.
  ViewMode_ = Mode;
  // The editor works on the row selected in the list, so this mode keeps the list and its
  // selection. The other modes start from an empty list and an empty summary.
  if (Mode == ModeQuickTagEditor) {
    LoadQuickTagEditor();
  } else {
    Container_->Clear();
    ClearSummary();
    // Search has no sub-view to activate, so its query is run through the action instead.
    if (IExplorerSubView* Sub = SubViewOf(Mode)) Sub->Activate();
    else if (Mode == ModeSearch) actCustomSQL->trigger();
  }
  for (const char* Name : {"actAddToDatabaseAssistant", "actAddCDAssistant"})
    if (QAction* A = MainAction(QLatin1String(Name)); A && !NotAvailable(A)) A->setEnabled(true);
  if (!NotAvailable(DBEAlbumViewFrame1->actReport)) DBEAlbumViewFrame1->actReport->setEnabled(Mode == ModeAlbums);
  // Runs after the loop above has enabled the assistants, so in this mode the tree's own rules
  // have the last word.
  if (Mode == ModeAdvanced) DBELibraryVolumeFrame1->UpdateAssistantActions();
  UpdateHeaderCaption();
}

void TDBEViewBaseFrame::LoadQuickTagEditor() {
  if (!Editor_) return;
  TKZRNode* Node = Container_->GetFirstSelected();
  // A child row counts as no file: the editor then gets an empty name, an invalid index and the id
  // -1, the same as without a selection.
  if (Node && Node->Parent) Node = nullptr;
  Editor_->LoadFile(Node ? Container_->GetItemFileName(Node) : QString(),
                    Node ? Container_->Model()->IndexOf(Node) : QModelIndex(), Node ? Node->Data.ID : -1);
}

// ---- List queries ------------------------------------------------------------------------------

void TDBEViewBaseFrame::LoadList(const TItemQuery& Query) {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  TGeneralDataModule* General = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  const QString Removable = ReadViewText(SettingsStore(), [](TRegVantor& R) { return R.GetRemovableDrives(); }, {});
  if (MainForm_) MainForm_->SetStatusText(*MainFormTexts::ActivityText(4), 1);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Undoes the progress window, the cursor, the status text and the three callbacks in its
  // destructor, so this also happens when reading the rows throws; ExecuteQuery and
  // ExecuteMixQuery catch the exception afterwards. The callbacks must not outlive the load they
  // report on.
  struct Restore {
    TDBEViewBaseFrame* View;
    TGeneralDataModule* General;
    ~Restore() {
      if (General) General->CloseProgress();
      QApplication::restoreOverrideCursor();
      if (View->MainForm_) View->MainForm_->SetStatusText(QString(), 1);
      View->Container_->OnStartProgress = {};
      View->Container_->OnProgress = {};
      View->Container_->OnQueryCancel = {};
    }
  } Finally{this, General};
  if (General) {
    // The window answers all along: the list's events are handled every few milliseconds
    // of the read, and the progress window, painted as often, holds the other windows'
    // input meanwhile, so that no command acts on a list whose rows are still coming.
    General->OpenProgress(5, true, true);
    General->SetProgressPaintInterval(kListEventsEveryMs);
    // The container knows nothing of the progress window; it reports through these three
    // callbacks, which stay empty when there is no general module.
    Container_->OnStartProgress = [General](int Max, int Step, const QString& Format) {
      General->StartProgress(Max, Step, Format);
    };
    Container_->OnProgress = [General](int Index, const QString& Text) { General->UpdateProgress(Index, Text); };
    // The lambda keeps its timer between calls, hence mutable. The first call finds the timer
    // invalid and handles events at once; calls 5 and 10 ms later skip that, and one at 16 ms
    // handles them again. The cancel state is returned on every call.
    Container_->OnQueryCancel = [General, Slice = QElapsedTimer()]() mutable {
      if (!Slice.isValid() || Slice.hasExpired(kListEventsEveryMs)) {
        QCoreApplication::processEvents();
        Slice.start();
      }
      return General->ProgressCancelPressed();
    };
  }
  // The text holds the statement, while Query.Values travels beside it to be bound, in both kinds
  // of load.
  const QString Sql = DBEListCommands::ItemQuerySql(Query);
  // Mix-entry search rows add to the list; track rows replace it.
  if (Query.SubTrackSearch)
    Container_->LoadSubTrackSearchRows(Library->Database(), Sql, Query.Values, Removable);
  else
    Container_->LoadRows(Library->Database(), Sql, Query.Values, Removable);
  // The list lays its rows out and shows them while the progress window still holds the input.
  if (General) QCoreApplication::processEvents();
  // A press of a filter button stays in force for every fill of the list.
  QuickFilter.Apply(*Container_);
  UpdateHeaderCaption();
  // A new list has nothing selected: the commands on selected rows start off.
  ApplyCommandStates();
}

void TDBEViewBaseFrame::ExecuteQuery(const TItemQuery& Query, bool Reuse) {
  // With Reuse the Query argument is ignored and the remembered one runs; when none is remembered
  // nothing happens, so callers may pass an empty query.
  if (!Reuse) {
    // Remembered before the load, so a query that fails is still the one a later refresh tries
    // again.
    LastQuery_ = Query;
    HasLastQuery_ = true;
  } else if (!HasLastQuery_) {
    return;
  }
  // A copy, because LoadList takes a reference and handles window events while it reads, during
  // which LastQuery_ should not be able to change under it.
  const TItemQuery Run = LastQuery_;
  // A mix search adds its rows to those present, so without this a repeated run would list them
  // twice.
  if (Run.SubTrackSearch) Container_->Clear();
  try {
    LoadList(Run);
  } catch (const std::exception& e) {
    // A failed read may have left some of the rows; the list is emptied so that a part is not
    // taken for the whole result.
    Container_->Clear();
    ReportFailure(QStringLiteral("The list could not be read."), QString::fromUtf8(e.what()));
  }
}

void TDBEViewBaseFrame::ExecuteMixQuery(const TItemQuery& Query) {
  // Works on a copy with the mix flag set and leaves LastQuery_ alone, so a refresh still runs the
  // track query. On failure the rows already listed stay, unlike in ExecuteQuery.
  TItemQuery Search = Query;
  Search.SubTrackSearch = true;
  try {
    LoadList(Search);
  } catch (const std::exception& e) {
    ReportFailure(QStringLiteral("The list could not be read."), QString::fromUtf8(e.what()));
  }
}

void TDBEViewBaseFrame::FillFromResultSet() {
  // The filter works on the rows already read: a fill is applying it again.
  QuickFilter.Apply(*Container_);
  UpdateHeaderCaption();
  UpdateSummary();
}

void TDBEViewBaseFrame::FilterButtonClick(int Key) {
  // An id that is not a filter key changes nothing, neither the pressed button nor the list.
  if (!TDBEQuickFilter::IsKey(Key)) return;
  // The key is stored before the fill, which applies whatever QuickFilter holds.
  QuickFilter.Key = Key;
  PressKey(FilterButtons, Key);
  FillFromResultSet();
}

void TDBEViewBaseFrame::ReportFailure(const QString& What, const QString& Why) const {
  platform::dialogs().MessageDlg(What + QStringLiteral("\r\n\r\n") + Why, platform::MsgType::Error,
                                 platform::MsgButton::OK);
}

// ---- Caption, refresh ----------------------------------------------------------------------------

void TDBEViewBaseFrame::UpdateHeaderCaption() {
  if (!MainForm_) return;
  TDBECaptionFacts Facts;
  // Counts the top rows the quick filter leaves visible: with 200 rows read and 150 hidden the
  // caption gets 50.
  for (int Row = 0; Row < Container_->GetCount(); ++Row)
    if (!Container_->Model()->Node(Row)->Hidden) ++Facts.Rows;
  Facts.ArtistList = DBEAlbumViewFrame1->Mode() == TAlbumViewMode::Artists;
  Facts.Entries = DBEAlbumViewFrame1->Model()->Count();
  // The type and the text of one node, the chosen one.
  Facts.NodeType = ViewMode_ == ModeAdvanced ? DBELibraryVolumeFrame1->GetSelectedNodeType() : -1;
  Facts.NodeText = GetSelectedNodeText();
  if (ViewMode_ == ModeCustom) Facts.SelectedValue = Facts.NodeText;
  SetHeaderText(MainForm_, HeaderCaption(ViewMode_, Facts));
}

void TDBEViewBaseFrame::Refresh() { actRefresh->trigger(); }

void TDBEViewBaseFrame::actRefreshExecute() {
  // The same list read again keeps the rows the user had chosen.
  const TKZRSelectionMemo Kept = Container_->RememberSelection();
  // First the shown sub-view is read again, then, unless it is skipped, the last list query. The
  // quick tag editor falls to the default, so there only the list query runs.
  switch (ViewMode_) {
    case ModeAlbums: DBEAlbumViewFrame1->Reload(); break;
    case ModeCustom: DBECustomViewFrame1->RefreshKeepingSelection(); break;
    case ModeAdvanced:
      // The chosen node is read again, its list and totals as the library holds them now
      // (also after the tool bar's Refresh has let the last list query go); the last query,
      // another node's or this one's, is not run over it.
      DBELibraryVolumeFrame1->RefreshChosenNode();
      SkipQueryRefresh_ = true;
      break;
    // The search has just run afresh; running its track query again would drop its mix rows.
    case ModeSearch: actCustomSQL->trigger(); SkipQueryRefresh_ = true; break;
    default: break;
  }
  // Taken into a local and cleared before the query runs, so one request to skip holds for one
  // refresh only.
  const bool Skip = SkipQueryRefresh_;
  SkipQueryRefresh_ = false;
  if (!Skip && HasLastQuery_) ExecuteQuery({}, true);
  // Must follow the query, as the rows to select again exist only once the list has been filled.
  Container_->RestoreSelection(Kept);
  UpdateHeaderCaption();
}

void TDBEViewBaseFrame::ToolButton6Click() {
  // Without a remembered query the refresh reads the sub-view again but does not run the old list
  // query, unless the sub-view itself has issued a new one by then.
  HasLastQuery_ = false;
  LastQuery_ = {};
  actRefresh->trigger();
}

void TDBEViewBaseFrame::RefreshView() {
  // Only these two cases rebuild a tree here: the custom view, and the advanced view with a
  // focused node. The others take the ordinary refresh.
  if (ViewMode_ == ModeCustom || (ViewMode_ == ModeAdvanced && DBELibraryVolumeFrame1->GetFocusedNodeType() >= 0)) {
    const TKZRSelectionMemo Kept = Container_->RememberSelection();
    // The tree is built again and its entry chosen again without a query, and the list was
    // emptied with it: the entry's rows are read again, sorted and filtered as before, so
    // that the list shows what its header counts. An entry that is gone leaves it empty.
    bool Chosen = false;
    if (ViewMode_ == ModeCustom) {
      // Noted before the rebuild: the entry counts as chosen only if one was selected before and
      // one is still selected afterwards. With nothing selected at first, the last query is not
      // run.
      const bool HadEntry = !DBECustomViewFrame1->GetSelectedValue().isEmpty();
      DBECustomViewFrame1->RefreshKeepingSelection();
      Chosen = HadEntry && !DBECustomViewFrame1->GetSelectedValue().isEmpty();
    } else {
      DBELibraryVolumeFrame1->RefreshTree();
      Chosen = DBELibraryVolumeFrame1->ChosenNodeListsTracks();
    }
    // Follows the rebuild, since that empties the list; the selection is restored only after these
    // rows are back.
    if (Chosen && HasLastQuery_) ExecuteQuery({}, true);
    UpdateHeaderCaption();
    Container_->RestoreSelection(Kept);
  } else {
    actRefresh->trigger();  // keeps the chosen rows itself
  }
  Container_->Repaint();
}

void TDBEViewBaseFrame::FollowLibraryChanges() {
  IExplorerSubView* Sub = SubViewOf(ViewMode_);
  // Views without a sub-view interface and sub-views that are up to date are left alone, so
  // showing the window again does not cost a new read.
  if (!Sub || !Sub->Stale()) return;
  Sub->Activate();
  UpdateHeaderCaption();
}

void TDBEViewBaseFrame::showEvent(QShowEvent* Event) {
  TViewBaseFrame::showEvent(Event);
  // Only once the view was built: its first show follows its construction.
  if (ViewMode_ != ModeNone) FollowLibraryChanges();
}

void TDBEViewBaseFrame::ReloadLibraryLists() {
  // Refills the library choices in all four frames that offer them, not just in the one shown.
  CustomQueryFrame1->FillLibraryLists();
  DBEAlbumViewFrame1->FillLibraryFilter(true);
  DBECustomViewFrame1->FillLibraryFilter(true);
  DBELibraryVolumeFrame1->ResetFilters(true);
}

void TDBEViewBaseFrame::ResetViews() {
  // Starts over without keeping the selection, unlike RefreshView. In the search and editor modes
  // there is no sub-view to activate, so the list stays empty until something fills it.
  Container_->Clear();
  ClearSummary();
  if (IExplorerSubView* Sub = SubViewOf(ViewMode_)) Sub->Activate();
  UpdateHeaderCaption();
}

// The album view's own mode actions sit on this view's album tool bar: only the caption
// follows the list they chose.
void TDBEViewBaseFrame::PressAlbumListButton() { UpdateHeaderCaption(); }
void TDBEViewBaseFrame::PressArtistListButton() { UpdateHeaderCaption(); }

bool TDBEViewBaseFrame::RefreshSelectedItem() {
  TVantorDataModule* Library = LibraryModule();
  // False without a library or a remembered query; RefreshSelectedRows takes true as the sign that
  // the whole list has to be read again.
  if (!Library || !HasLastQuery_) return false;
  const QString Removable = ReadViewText(SettingsStore(), [](TRegVantor& R) { return R.GetRemovableDrives(); }, {});
  return Container_->RefreshSelectedItems(Library->Database(), DBEListCommands::ItemQuerySql(LastQuery_),
                                          LastQuery_.Values, Removable);
}

void TDBEViewBaseFrame::RefreshItem(int TrackID) {
  for (int Row = 0; Row < Container_->GetCount(); ++Row) {
    TKZRNode* Node = Container_->Model()->Node(Row);
    if (Node->Data.ID != TrackID) continue;
    // The row is selected first because RefreshSelectedRows works on the selection; whatever was
    // selected before is dropped. The search stops at the first row with the id, and a track that
    // is not listed changes nothing.
    Container_->Selection()->select(Container_->Model()->IndexOf(Node),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RefreshSelectedRows();
    return;
  }
}

void TDBEViewBaseFrame::RefreshSelectedRows() {
  if (RefreshSelectedItem() && HasLastQuery_) ExecuteQuery({}, true);
}

// ---- The tree's answers: the library/volume frame reports its selection -------------------------

int TDBEViewBaseFrame::GetSelectedLibraryID() {
  // The meaning of the result depends on the node: a library gives its own id, a volume or a field
  // value gives the volume's id. A caller has to ask GetSelectedNodeType to tell them apart; -1
  // means no usable node.
  switch (DBELibraryVolumeFrame1->GetFocusedNodeType()) {
    case 0: return DBELibraryVolumeFrame1->GetFocusedLibraryID();
    case 1:
    case 2: return DBELibraryVolumeFrame1->GetFocusedVolumeID();
    default: return -1;
  }
}

int TDBEViewBaseFrame::GetSelectedNodeType() { return DBELibraryVolumeFrame1->GetFocusedNodeType(); }

int TDBEViewBaseFrame::GetTreeLibraryID() {
  // The tree keeps its focused node while another view is shown, so outside the advanced view the
  // answer is -1 rather than that node's library.
  return ViewMode_ == ModeAdvanced ? DBELibraryVolumeFrame1->GetFocusedLibraryID() : -1;
}

int TDBEViewBaseFrame::GetTreeVolumeID() {
  return ViewMode_ == ModeAdvanced ? DBELibraryVolumeFrame1->GetFocusedVolumeID() : -1;
}

QString TDBEViewBaseFrame::GetSelectedNodeText() {
  // The search and editor modes have no chosen entry and give an empty text.
  switch (ViewMode_) {
    case ModeAlbums: return DBEAlbumViewFrame1->GetFocusedAlbum();
    case ModeCustom: return DBECustomViewFrame1->GetSelectedValue();
    case ModeAdvanced: return DBELibraryVolumeFrame1->GetSelectedNodeText();
    default: return {};
  }
}

// ---- Playlists, tasks and the player ------------------------------------------------------------

TKZRContainer* TDBEViewBaseFrame::GetContainer() { return Container_.get(); }

// ---- Keys and mouse ------------------------------------------------------------------------------

bool TDBEViewBaseFrame::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  // Only noted, not consumed: the event goes on to the base class, so selection and menus work as
  // usual.
  if ((Watched == DBEListView || Watched == DBEListView->viewport()) &&
      (Type == QEvent::MouseButtonPress || Type == QEvent::FocusIn || Type == QEvent::ContextMenu))
    ListActive_ = true;
  if (Watched == SplitterrmPanel && Type == QEvent::MouseButtonPress) ListActive_ = false;
  if (Watched == DBEListView && Type == QEvent::KeyRelease && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    // Set before the trigger, because "Remove From Database" belongs to the tree while the list is
    // not active in the advanced view. A disabled action ignores the trigger, but the key is
    // consumed all the same.
    ListActive_ = true;
    actDelete->trigger();
    return true;
  }
  return TViewBaseFrame::eventFilter(Watched, Event);
}

void TDBEViewBaseFrame::DBEListViewChange() {
  // While the list is cleared or filled, the selection passes through states that do not last;
  // acting on them would update the summary and the editor for rows that are going away. LoadList
  // and the other callers set the states themselves afterwards.
  if (Container_->IsClearing() || Container_->IsBusy()) return;
  TKZRNode* First = Container_->GetFirstSelected();
  if (First && First->Parent) {
    // A child row (an entry inside a mix) never stays selected.
    Container_->Selection()->clearSelection();
    return;
  }
  if (ViewMode_ == ModeQuickTagEditor && Editor_) {
    // The pending edits belong to the file shown so far, so they are applied before the editor
    // loads the newly selected one.
    Editor_->ApplyPending();
    LoadQuickTagEditor();
  }
  UpdateSummary();
}

TKZRContainer* TDBEViewBaseFrame::PlayerContainer() { return Container_.get(); }
