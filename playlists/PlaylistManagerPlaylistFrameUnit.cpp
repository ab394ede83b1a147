/*
 * Builds the playlist manager's panel, a tool bar and a header above a list of cards, and handles
 * its selection, sorting and drops. A change of the current row runs through PlaylistListChange,
 * which tells the model the shown row, updates the actions and has the view load the playlist.
 * Code that selects a playlist therefore only needs to move the current row with FocusRow. Sorting
 * goes to the model and is then mirrored in the header. Drags are caught by an event filter on the
 * list's viewport, judged card by card, and end in the playlist under the pointer, which is then
 * stored.
 */
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QDropEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ExternalMediaPlayer.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "playlists/PlaylistManagerCardDelegate.h"
#include "playlists/PlaylistManagerCardModel.h"

namespace {
// Section numbers of the header, in the order of the labels set by UpdateHeader.
constexpr int kPictureSection = 0;
constexpr int kTextSection = 1;
}  // namespace

TPlaylistManagerPlaylistFrame::TPlaylistManagerPlaylistFrame(QWidget* Owner, IMainForm* MainForm,
                                                             IPlaylistViewCallbacks* View)
    : QWidget(Owner), mainForm_(MainForm), view_(View) {
  setObjectName(QStringLiteral("PlaylistManagerPlaylistFrame"));
  // The model comes first because both the delegate and the list are built upon it. As a child of
  // the frame it is deleted along with it.
  model_ = new TPlaylistManagerCardModel(this);
  model_->SetModule(Module());
  delegate_ = new TPlaylistManagerCardDelegate(model_, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(16, 16));

  // The list's header: the picture column (not clickable) and the text column, whose
  // clicks turn the sort direction round.
  PlaylistListHeader = new QHeaderView(Qt::Horizontal, this);
  PlaylistListHeader->setObjectName(QStringLiteral("PlaylistListHeader"));
  auto* headerModel = new QStandardItemModel(0, 2, PlaylistListHeader);
  PlaylistListHeader->setModel(headerModel);
  PlaylistListHeader->setSectionsClickable(true);
  PlaylistListHeader->setSectionResizeMode(kPictureSection, QHeaderView::Fixed);
  PlaylistListHeader->resizeSection(kPictureSection, TPlaylistManagerCardDelegate::PictureColumnWidth);
  PlaylistListHeader->setStretchLastSection(true);
  PlaylistListHeader->setSortIndicatorShown(true);
  PlaylistListHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  PlaylistListHeader->setFixedHeight(PlaylistListHeader->fontMetrics().height() + 8);

  PlaylistList = new QListView(this);
  PlaylistList->setObjectName(QStringLiteral("PlaylistList"));
  PlaylistList->setModel(model_);
  PlaylistList->setItemDelegate(delegate_);
  PlaylistList->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaylistList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows may differ in height, so the list has to ask for the size of each one instead of taking
  // the first row's for all.
  PlaylistList->setUniformItemSizes(false);
  PlaylistList->setAcceptDrops(true);
  PlaylistList->setDragDropMode(QAbstractItemView::DropOnly);
  PlaylistList->setContextMenuPolicy(Qt::CustomContextMenu);
  PlaylistList->viewport()->setAcceptDrops(true);
  // In a Qt scroll area the viewport receives the drag and drop events, so the filter has to sit
  // there and not on the list itself.
  PlaylistList->viewport()->installEventFilter(this);

  layout->addWidget(ToolBar1);
  layout->addWidget(PlaylistListHeader);
  layout->addWidget(PlaylistList, 1);

  // The actions must exist before the menus and the tool bar take them in, and before
  // UpdateActions enables or disables them.
  CreateActions();
  CreateMenusAndToolBar();

  // Setting a model gives the view a new selection model, so this connection has to come after
  // setModel; made earlier, it would hang on an object no longer used.
  connect(PlaylistList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { PlaylistListChange(); });
  // A double click makes the playlist the default, unless it already is, in which case the action
  // is disabled.
  connect(PlaylistList, &QAbstractItemView::doubleClicked, this, [this] {
    if (actSetAsDefault->isEnabled()) actSetAsDefault->trigger();
  });
  // The position arrives in the viewport's coordinates, hence the mapping from the viewport and
  // not from the list.
  connect(PlaylistList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { PlaylistManagerPopupMenu->popup(PlaylistList->viewport()->mapToGlobal(At)); });
  connect(PlaylistListHeader, &QHeaderView::sectionClicked, this, [this](int Section) {
    if (Section == kTextSection) PlaylistListHeaderClick();
  });
  connect(PlaylistListHeader, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { HeaderPopupMenu->popup(PlaylistListHeader->mapToGlobal(At)); });

  UpdateHeader();
  UpdateActions();
}

TPlaylistManagerPlaylistFrame::~TPlaylistManagerPlaylistFrame() = default;

// Null without a main window, or when that has no module. It is asked for afresh on each call, so
// callers test the result every time.
TStandardDatabaseDataModule* TPlaylistManagerPlaylistFrame::Module() const {
  return mainForm_ ? mainForm_->GetStandardDataModule() : nullptr;
}

TGeneralDataModule* TPlaylistManagerPlaylistFrame::General() const {
  return mainForm_ ? mainForm_->GetGeneralDataModule() : nullptr;
}

void TPlaylistManagerPlaylistFrame::CreateActions() {
  // The object name identifies the action and the hint serves both the tool tip and the status
  // bar. With an empty hint, Qt falls back on the caption for the tool tip.
  auto make = [this](const char* Name, const QString& Caption, const QString& Hint, void (TPlaylistManagerPlaylistFrame::*Handler)()) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    if (!Hint.isEmpty()) {
      action->setToolTip(Hint);
      action->setStatusTip(Hint);
    }
    if (Handler) connect(action, &QAction::triggered, this, Handler);
    return action;
  };
  using F = TPlaylistManagerPlaylistFrame;
  actNewPlaylist = make("actNewPlaylist", QStringLiteral("New..."), QStringLiteral("New Playlist"), &F::actNewPlaylistExecute);
  actEditPlaylist =
      make("actEditPlaylist", QStringLiteral("Edit..."), QStringLiteral("Edit Playlist"), &F::actEditPlaylistExecute);
  actRemovePlaylist = make("actRemovePlaylist", QStringLiteral("Remove"), QStringLiteral("Delete Playlist"),
                           &F::actRemovePlaylistExecute);
  actSetAsDefault = make("actSetAsDefault", QStringLiteral("Set As Default Playlist"),
                         QStringLiteral("Set as default playlist"), &F::actSetAsDefaultExecute);
  actAddFiles = make("actAddFiles", QStringLiteral("Add &Files..."), QStringLiteral("Add files to the selected Playlist"),
                     &F::actAddFilesExecute);
  actAddDirectory = make("actAddDirectory", QStringLiteral("Add &Directories..."),
                         QStringLiteral("Add directories to selected Playlist"), &F::actAddDirectoryExecute);
  actImportPlaylist = make("actImportPlaylist", QStringLiteral("Import Playlist..."), QStringLiteral("Import Playlist"),
                           &F::actImportPlaylistExecute);
  actImportMultipleLists = make("actImportMultipleLists", QStringLiteral("Import Multiple Playlists..."),
                                QStringLiteral("Import Multiple Playlists"), &F::actImportMultipleListsExecute);
  // Refreshing means loading the selected playlist into the view again; the cards are not reloaded
  // by it.
  actRefresh = make("actRefresh", QStringLiteral("Refresh"), QString(), &F::PlaylistListChange);
  actExportSelectedPlaylist = make("actExportSelectedPlaylist", QStringLiteral("Export Selected Playlist..."),
                                   QStringLiteral("Export Playlist"), &F::actExportSelectedPlaylistExecute);
  actExportMultiplePlaylists = make("actExportMultiplePlaylists", QStringLiteral("Export Multiple Playlists..."),
                                    QStringLiteral("Export Multiple Playlists"), &F::actExportMultiplePlaylistsExecute);
  actGetCover = make("actGetCover", QStringLiteral("Search For Cover..."),
                     QStringLiteral("Search for CD-Covers on the Internet"), &F::actGetCoverExecute);
  actEnqueueFromWinamp =
      make("actEnqueueFromWinamp", QStringLiteral("Get External Player's Playlist"), QString(), &F::actEnqueueFromWinampExecute);
}

void TPlaylistManagerPlaylistFrame::CreateMenusAndToolBar() {
  HeaderPopupMenu = new QMenu(this);
  HeaderPopupMenu->setObjectName(QStringLiteral("HeaderPopupMenu"));
  // An action group is exclusive by default, so exactly one sort key carries the check mark.
  auto* keys = new QActionGroup(HeaderPopupMenu);
  for (auto key : {TPlaylistManagerCardModel::skName, TPlaylistManagerCardModel::skLength,
                   TPlaylistManagerCardModel::skCount, TPlaylistManagerCardModel::skCreationDate}) {
    QAction* item = HeaderPopupMenu->addAction(TPlaylistManagerCardModel::SortKeyCaption(key));
    item->setCheckable(true);
    // Name is the key the model starts with, so the menu agrees with it from the beginning.
    item->setChecked(key == TPlaylistManagerCardModel::skName);
    keys->addAction(item);
    // The handler gets the item's text and finds the key by its caption, so the captions must
    // differ from one another.
    connect(item, &QAction::triggered, this, [this, item] { SortHandler(item->text()); });
  }

  ImportPopupMenu = new QMenu(QStringLiteral("Import"), this);
  ImportPopupMenu->setObjectName(QStringLiteral("ImportPopupMenu"));
  ImportPopupMenu->addActions({actImportPlaylist, actImportMultipleLists});
  ExportPopupMenu = new QMenu(QStringLiteral("Export"), this);
  ExportPopupMenu->setObjectName(QStringLiteral("ExportPopupMenu"));
  ExportPopupMenu->addActions({actExportSelectedPlaylist, actExportMultiplePlaylists});

  PlaylistManagerPopupMenu = new QMenu(this);
  PlaylistManagerPopupMenu->setObjectName(QStringLiteral("PlaylistManagerPopupMenu"));
  PlaylistManagerPopupMenu->addActions({actNewPlaylist, actEditPlaylist, actRemovePlaylist, actGetCover,
                                        actSetAsDefault, actEnqueueFromWinamp});
  PlaylistManagerPopupMenu->addMenu(ImportPopupMenu);
  PlaylistManagerPopupMenu->addMenu(ExportPopupMenu);

  ToolBar1->addActions({actNewPlaylist, actEditPlaylist, actGetCover, actRemovePlaylist});
  // Makes a split button: its face triggers the menu's main action and its arrow opens the menu.
  // The button stays enabled when that action is disabled, but a click then does nothing, because
  // Qt ignores a trigger of a disabled action.
  auto addDropDown = [this](const char* Name, const QString& Hint, QMenu* Menu, QAction* First) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    button->setText(Menu->title());
    button->setMenu(Menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, First, &QAction::trigger);
    ToolBar1->addWidget(button);
  };
  addDropDown("ImportToolButton", QStringLiteral("Import Playlists"), ImportPopupMenu, actImportPlaylist);
  addDropDown("ExportToolButton", QStringLiteral("Export Playlists"), ExportPopupMenu, actExportSelectedPlaylist);
  ToolBar1->addActions({actAddFiles, actAddDirectory, actSetAsDefault});
}

// The list

void TPlaylistManagerPlaylistFrame::RefreshList() {
  // The playlist is remembered by id and not by row, since reloading can put it in another place.
  const qint32 focused = GetSelectedPlaylistID();
  // Set again on every refresh, so that the model follows the module the main window has now, even
  // if there was none when the frame was built.
  model_->SetModule(Module());
  model_->Reload();
  const int row = model_->RowOf(focused);
  // A playlist that no longer has a card is not focused. UpdateActions below runs in both cases,
  // as it cannot rely on a change of the current row.
  if (row >= 0) FocusRow(row);
  UpdateActions();
}

void TPlaylistManagerPlaylistFrame::RefreshPlaylist(int PlaylistID) {
  // Without a card there is nothing to refresh, so a new playlist needs its card appended first.
  if (model_->RowOf(PlaylistID) < 0) return;
  // The total length is worked out before the card is read again; in the other order the card
  // would show the old one.
  if (TStandardDatabaseDataModule* module = Module()) module->UpdatePlaylistLength(PlaylistID);
  model_->RefreshCard(PlaylistID);
}

int TPlaylistManagerPlaylistFrame::GetSelectedPlaylistID() const {
  const QModelIndex current = PlaylistList->currentIndex();
  // The result is -1 when no row is current, the value the commands test for before they act.
  return current.isValid() ? model_->IDAt(current.row()) : -1;
}

bool TPlaylistManagerPlaylistFrame::SelectPlaylistID(int PlaylistID) {
  const int row = model_->RowOf(PlaylistID);
  if (row < 0) return false;
  FocusRow(row);
  return true;
}

void TPlaylistManagerPlaylistFrame::FocusRow(int Row) {
  const QModelIndex index = model_->index(Row);
  // Making the row current also selects it and emits currentChanged, which leads to
  // PlaylistListChange and so loads the playlist. Focusing the row that is already current emits
  // nothing and loads nothing.
  PlaylistList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  PlaylistList->scrollTo(index);
}

bool TPlaylistManagerPlaylistFrame::IsDefaultRow(int Row) const {
  const TStandardDatabaseDataModule* module = Module();
  // Compares ids, so the answer stays right after sorting has moved the rows.
  return module && Row >= 0 && model_->IDAt(Row) == module->DefaultPlaylistID;
}

void TPlaylistManagerPlaylistFrame::PlaylistListChange() {
  const QModelIndex current = PlaylistList->currentIndex();
  // Noted before the view loads, so the model already refuses drops onto this card. No current row
  // gives -1, which bars no card.
  model_->SetShownRow(current.isValid() ? current.row() : -1);
  UpdateActions();
  if (view_) view_->LoadSelectedPlaylist();
}

void TPlaylistManagerPlaylistFrame::UpdateActions() {
  const int row = PlaylistList->currentIndex().isValid() ? PlaylistList->currentIndex().row() : -1;
  const bool hasRow = row >= 0;
  // These actions work on the selected playlist and need a row. Creating, importing and exporting
  // several are not in the list and stay available when there are no playlists.
  for (QAction* action : {actEditPlaylist, actAddFiles, actAddDirectory, actRemovePlaylist, actExportSelectedPlaylist,
                          actGetCover, actRefresh})
    action->setEnabled(hasRow);
  actSetAsDefault->setEnabled(hasRow && !IsDefaultRow(row));
  // The external player's playlist only when a player is configured.
  actEnqueueFromWinamp->setEnabled(!LocateWinampPath().isEmpty());
}

// Sorting

void TPlaylistManagerPlaylistFrame::UpdateHeader() {
  // The cast holds because the constructor gave the header a QStandardItemModel; a header model of
  // another type would break it.
  auto* headerModel = static_cast<QStandardItemModel*>(PlaylistListHeader->model());
  // The picture column has no label, and the text column names the key, as in "Playlists
  // (Length)".
  headerModel->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Playlists (%1)").arg(TPlaylistManagerCardModel::SortKeyCaption(model_->SortKey()))});
  PlaylistListHeader->setSortIndicator(kTextSection,
                                       model_->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TPlaylistManagerPlaylistFrame::PlaylistListHeaderClick() {
  // The key stays and only the direction changes; the header is updated afterwards because it
  // reads both from the model.
  model_->Sort(model_->SortKey(), !model_->SortDescending());
  UpdateHeader();
}

void TPlaylistManagerPlaylistFrame::SortHandler(const QString& Caption) {
  QString key = Caption;
  // Menu texts can carry an "&" for the keyboard shortcut, which the captions compared below do
  // not have.
  key.remove(QLatin1Char('&'));
  for (auto candidate : {TPlaylistManagerCardModel::skName, TPlaylistManagerCardModel::skLength,
                         TPlaylistManagerCardModel::skCount, TPlaylistManagerCardModel::skCreationDate})
    if (TPlaylistManagerCardModel::SortKeyCaption(candidate) == key) {
      model_->Sort(candidate, model_->SortDescending());
      for (QAction* item : HeaderPopupMenu->actions()) item->setChecked(item->text() == key);
      break;
    }
  // Ends like a click on the header, which turns the direction round. With Name ascending,
  // choosing Length gives Length descending, and choosing Length once more gives ascending.
  PlaylistListHeaderClick();
}

// Drops

QString TPlaylistManagerPlaylistFrame::FileListMimeType() { return QStringLiteral("application/x-vantor2-file-list"); }

bool TPlaylistManagerPlaylistFrame::IsProgramListDrag(const QDropEvent* Event) const {
  // The program's own format is enough by itself, whatever widget the drag started from.
  if (Event->mimeData() && Event->mimeData()->hasFormat(FileListMimeType())) return true;
  // The program's file lists drag their rows with their own list model.
  auto* source = qobject_cast<const QAbstractItemView*>(Event->source());
  // The model is recognised by its class name. For a drag from another program the source is null
  // and the answer is false; the card list itself does not count as a source either.
  return source && source != PlaylistList && source->model() && source->model()->inherits("TKZRListModel");
}

namespace {
QStringList LocalFiles(const QMimeData* Data) {
  QStringList files;
  // Missing data or data without addresses gives an empty list, which the callers take as nothing
  // to drop. Addresses that are not local files are passed over below.
  if (!Data || !Data->hasUrls()) return files;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
}  // namespace

bool TPlaylistManagerPlaylistFrame::PlaylistListDragOver(const QDropEvent* Event) const {
  // Beside or below the cards indexAt gives an invalid index, whose row is -1, and CanDropOn
  // refuses that just as it refuses the shown playlist.
  const int row = PlaylistList->indexAt(Event->position().toPoint()).row();
  if (!model_->CanDropOn(row)) return false;
  // Files are taken only from outside the program (no source widget) and only if at least one is
  // local. A drag from within has to be one of the program's file lists.
  return IsProgramListDrag(Event) || (!Event->source() && !LocalFiles(Event->mimeData()).isEmpty());
}

bool TPlaylistManagerPlaylistFrame::PlaylistListDragDrop(const QDropEvent* Event) {
  // Judged again at the place of the drop, since entering the list was accepted without any test.
  if (!PlaylistListDragOver(Event)) return false;
  const qint32 id = model_->IDAt(PlaylistList->indexAt(Event->position().toPoint()).row());
  if (IsProgramListDrag(Event)) {
    TStandardDatabaseDataModule* module = Module();
    if (!module) return false;
    // The module adds what is selected in the program; the drag's own data is not read. Since the
    // shown playlist cannot be the target, the view has no rows to append, and storing is enough
    // without FinishAdding.
    module->AddSelectionToPlaylist(id);
    StorePlaylist(id);
  } else {
    AddDroppedFiles(id, LocalFiles(Event->mimeData()));
  }
  return true;
}

bool TPlaylistManagerPlaylistFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // Events of other watched objects go their usual way; only the viewport's drags are handled
  // here.
  if (Watched != PlaylistList->viewport()) return QWidget::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // A drag enter event is derived from the drag move event in Qt, so one cast serves both
      // cases.
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      // A drag is entered whole, then judged card by card as it moves.
      if (Event->type() == QEvent::DragEnter || PlaylistListDragOver(drag)) {
        // Always a copy: a move would tell the source that it may remove what was dragged.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      // The event ends here, accepted or not. Passed on, it would reach the list view's own drop
      // handling, which would judge it by the model and could undo the answer given above.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      if (PlaylistListDragDrop(drop)) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
      } else {
        // A refused drop is reported to the source as such, so it does not take the drag as done.
        drop->ignore();
      }
      return true;
    }
    default:
      return QWidget::eventFilter(Watched, Event);
  }
}
