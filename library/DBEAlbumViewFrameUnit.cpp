/*
 * Shows the library's albums or artists in a list that can be narrowed by first character, library
 * type, library and volume, and hands the focused entry's tracks to the explorer. Each change of
 * mode or filter ends in LoadList, which replaces the model's entries and restarts a timer that
 * reads their details one by one while the program is idle. A focus change reads its entry at once
 * and runs its track query, unless the remembered album, artist and volume show it was the last
 * one listed. Code that needs the query to run again clears those three values first.
 */
#include "library/DBEAlbumViewFrameUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/ShellOpen.h"
#include "core/VantorDataModule.h"
#include "library/AlbumListReportBaseFormUnit.h"
#include "library/DBEAlbumViewDelegate.h"
#include "library/DBEAlbumViewModel.h"
#include "library/DBEKeyBar.h"
#include "library/LibraryRevision.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "platform/database.h"
#include "platform/diagnostics.h"
#include "platform/dialogs.h"

namespace {

// The two special tags lie outside the ranges the constructor gives to letters (65 to 90) and
// digits (100 to 109), so one integer is enough to tell the filter buttons apart.
constexpr int kAllTag = 91;
constexpr int kOtherTag = 110;

QString noFilterText() { return QStringLiteral("<No Filter>"); }

// The action belongs to Owner. With an empty Hint no tool tip is set, and Qt then derives one from
// the caption.
QAction* newAction(QObject* Owner, const char* Name, const QString& Caption, const QString& Hint) {
  auto* action = new QAction(Caption, Owner);
  action->setObjectName(QString::fromLatin1(Name));
  if (!Hint.isEmpty()) {
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
  }
  return action;
}

// Adds one row to the grid, label in column 0 and combo in column 1, and returns the label through
// the reference. Making the combo the label's buddy is what lets the "&" shortcut in the caption
// move the focus to the combo.
QComboBox* addCombo(QWidget* Owner, QGridLayout* Grid, int Row, const char* Name, const char* LabelName,
                    const QString& Caption, QLabel*& Label) {
  Label = new QLabel(Caption, Owner);
  Label->setObjectName(QString::fromLatin1(LabelName));
  auto* combo = new QComboBox(Owner);
  combo->setObjectName(QString::fromLatin1(Name));
  Label->setBuddy(combo);
  Grid->addWidget(Label, Row, 0);
  Grid->addWidget(combo, Row, 1);
  return combo;
}

// Fills a combo with "<No Filter>" and the names in order without regard to case, the
// first selected, without telling its listeners.
void fillCombo(QComboBox* Combo, QStringList Names, bool WithNoFilter) {
  // Refilling changes the current index. Without the block, TypeComboBoxChange refilling the
  // library combo would set off SpecCollectionComboBoxChange and load the list an additional time.
  const QSignalBlocker block(Combo);
  Combo->clear();
  Names.sort(Qt::CaseInsensitive);
  if (WithNoFilter) Combo->addItem(noFilterText());
  Combo->addItems(Names);
  // A combo left without items gets index -1. LocationFilter tests for an index above 0, so -1 and
  // the "<No Filter>" row at 0 both mean no restriction.
  Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
}

void showError(const platform::DatabaseError& Error) {
  platform::dialogs().MessageDlg(Error.message(), platform::MsgType::Error, platform::MsgButton::OK);
}

}  // namespace

// Builds the widgets, actions and replaceable hooks but loads no entries; that waits for a call
// such as RefreshView or a mode action. Explorer and MainForm may be null and are tested before
// use, whereas LoadList dereferences the module, so it must be set by then.
TDBEAlbumViewFrame::TDBEAlbumViewFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, IMainForm* MainForm,
                                       TVantorDataModule* Module)
    : QFrame(AOwner), explorer_(Explorer), mainForm_(MainForm), module_(Module) {
  setObjectName(QStringLiteral("DBEAlbumViewFrame1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FilterToolBar = new QToolBar(this);
  FilterToolBar->setObjectName(QStringLiteral("FilterToolBar"));
  FilterButtons = new QButtonGroup(this);
  FilterButtons->setExclusive(true);
  QList<TDBEKey> Keys;
  const auto addFilterKey = [&Keys](const QString& Caption, int Tag, const QString& Hint) {
    Keys.append({Caption, Tag, QStringLiteral("FilterButton%1").arg(Tag), Hint});
  };
  addFilterKey(QStringLiteral("*"), kAllTag, QStringLiteral("Show all items"));
  addFilterKey(QStringLiteral("@"), kOtherTag, QStringLiteral("Show items that start with a non alfa-numeric value"));
  // Letter tags are the character codes themselves, 65 for "A" up to 90 for "Z". Digit tags are
  // 100 plus the digit, so tag 103 gives the caption '0' + 3, which is "3", on a button named
  // FilterButton103.
  for (int tag = 65; tag <= 90; ++tag) addFilterKey(QString(QChar(tag)), tag, {});
  for (int tag = 100; tag <= 109; ++tag) addFilterKey(QString(QChar('0' + tag - 100)), tag, {});
  AddKeys(FilterToolBar, FilterButtons, Keys, [this](int Tag) { AlbumFilterHandler(Tag); });
  layout->addWidget(FilterToolBar);

  model_ = new TDBEAlbumViewModel(this);
  // The mode and ShowSummary are read when an entry is initialised, not when this hook is set, so
  // a later switch of mode needs no new hook.
  model_->Initialize = [this](TDBPictureItem& Entry) {
    try {
      InitializeAlbumEntry(*module_, mode_, ShowSummary, Entry);
    } catch (const platform::DatabaseError&) {
      // An entry that cannot be read shows what the list gave it.
    }
  };
  delegate_ = new TDBEAlbumViewDelegate(model_, this);
  AlbumList = new QTreeView(this);
  AlbumList->setObjectName(QStringLiteral("AlbumList"));
  AlbumList->setModel(model_);
  AlbumList->setItemDelegate(delegate_);
  AlbumList->setRootIsDecorated(false);
  // An entry's height depends on its thumbnail: one of 100 pixels needs 104, one of 40 pixels gets
  // the minimum of 68. Uniform heights would make the view measure one row and use that height for
  // the rest.
  AlbumList->setUniformRowHeights(false);
  AlbumList->setSelectionBehavior(QAbstractItemView::SelectRows);
  AlbumList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AlbumList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  AlbumList->setContextMenuPolicy(Qt::CustomContextMenu);
  AlbumList->header()->resizeSection(0, 80);
  AlbumList->header()->setStretchLastSection(true);
  AlbumList->header()->setSectionsMovable(true);
  layout->addWidget(AlbumList, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("FilterPanel"));
  auto* grid = new QGridLayout(panel);
  TypeComboBox = addCombo(panel, grid, 0, "TypeComboBox", "TypeLabel", QStringLiteral("&Library Type:"), TypeLabel);
  // The order matters: LocationFilter and FillLibraryFilter use the index directly as the library
  // type, 0 for none, 1 for audio files and 2 for audio CDs.
  TypeComboBox->addItems({noFilterText(), QStringLiteral("Audio File Libraries"), QStringLiteral("Audio CD Libraries")});
  TypeComboBox->setCurrentIndex(0);
  SpecCollectionComboBox = addCombo(panel, grid, 1, "SpecCollectionComboBox", "SpecCollectionLabel",
                                    QStringLiteral("L&ibrary:"), SpecCollectionLabel);
  // Alt+V stays the View menu's: the volume's key is its second letter.
  SpecAliasComboBox =
      addCombo(panel, grid, 2, "SpecAliasComboBox", "SpecAliasLabel", QStringLiteral("V&olume:"), SpecAliasLabel);
  // Library and volume can be chosen only once a library type is set; FillLibraryFilter switches
  // these four widgets on and off with the type.
  for (QWidget* w : {static_cast<QWidget*>(SpecCollectionLabel), static_cast<QWidget*>(SpecCollectionComboBox),
                     static_cast<QWidget*>(SpecAliasLabel), static_cast<QWidget*>(SpecAliasComboBox)})
    w->setEnabled(false);
  layout->addWidget(panel);
  // Connected after the combos have been filled, so that building the panel does not start a load.
  connect(TypeComboBox, &QComboBox::currentIndexChanged, this, &TDBEAlbumViewFrame::TypeComboBoxChange);
  connect(SpecCollectionComboBox, &QComboBox::currentIndexChanged, this,
          &TDBEAlbumViewFrame::SpecCollectionComboBoxChange);
  connect(SpecAliasComboBox, &QComboBox::currentIndexChanged, this, &TDBEAlbumViewFrame::SpecAliasComboBoxChange);

  actAddDBPicture = newAction(this, "actAddDBPicture", QStringLiteral("Add/Replace Picture"),
                              QStringLiteral("Add/Replace Picture"));
  actRemoveDBPicture =
      newAction(this, "actRemoveDBPicture", QStringLiteral("Remove Picture"), QStringLiteral("Remove Picture"));
  actViewOriginal = newAction(this, "actViewOriginal", QStringLiteral("View Original Picture"),
                              QStringLiteral("View Original Picture"));
  actGetPictureFromInternet = newAction(this, "actGetPictureFromInternet", QStringLiteral("Search for cover..."), {});
  actRemoveAlbum = newAction(this, "actRemoveAlbum", QStringLiteral("Remove This Album"),
                             QStringLiteral("Removes the selected album from the Database"));
  actReport = newAction(this, "actReport", QStringLiteral("Create Artist/Album report..."), {});
  actDBEAlbumView = newAction(this, "actDBEAlbumView", {}, QStringLiteral("View items by Album"));
  actDBEArtistView = newAction(this, "actDBEArtistView", {}, QStringLiteral("View items by Artist"));
  auto* modes = new QActionGroup(this);
  for (QAction* action : {actDBEAlbumView, actDBEArtistView}) {
    action->setCheckable(true);
    modes->addAction(action);
  }
  actDBEAlbumView->setChecked(true);
  // Captionless tool-bar buttons: shown by a picture, explained by their hints.
  actDBEAlbumView->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  actDBEArtistView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  for (QAction* action : {actAddDBPicture, actRemoveDBPicture, actViewOriginal, actRemoveAlbum})
    action->setEnabled(false);

  AlbumPopupMenu = new QMenu(this);
  AlbumPopupMenu->setObjectName(QStringLiteral("AlbumPopupMenu"));
  AlbumPopupMenu->addActions({actAddDBPicture, actRemoveDBPicture, actViewOriginal, actGetPictureFromInternet});
  AlbumPopupMenu->addSeparator();
  AlbumPopupMenu->addAction(actRemoveAlbum);
  AlbumPopupMenu->addSeparator();
  AlbumPopupMenu->addAction(actReport);

  connect(actAddDBPicture, &QAction::triggered, this, &TDBEAlbumViewFrame::actAddDBPictureExecute);
  connect(actRemoveDBPicture, &QAction::triggered, this, &TDBEAlbumViewFrame::actRemoveDBPictureExecute);
  connect(actViewOriginal, &QAction::triggered, this, &TDBEAlbumViewFrame::actViewOriginalExecute);
  connect(actGetPictureFromInternet, &QAction::triggered, this,
          &TDBEAlbumViewFrame::actGetPictureFromInternetExecute);
  connect(actRemoveAlbum, &QAction::triggered, this, &TDBEAlbumViewFrame::actRemoveAlbumExecute);
  connect(actReport, &QAction::triggered, this, &TDBEAlbumViewFrame::actReportExecute);
  connect(actDBEAlbumView, &QAction::triggered, this, &TDBEAlbumViewFrame::actDBEAlbumViewExecute);
  connect(actDBEArtistView, &QAction::triggered, this, &TDBEAlbumViewFrame::actDBEArtistViewExecute);
  // The selection model exists only since setModel, and another setModel call would replace it and
  // lose this connection.
  connect(AlbumList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TDBEAlbumViewFrame::AlbumListFocusChanged);
  connect(AlbumList, &QTreeView::doubleClicked, this, &TDBEAlbumViewFrame::actAddDBPictureExecute);
  connect(AlbumList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { AlbumPopupMenu->popup(AlbumList->viewport()->mapToGlobal(At)); });

  // One 0 ms timer reads one entry each time the event loop is idle; it stops when done.
  cachingTimer_ = new QTimer(this);
  cachingTimer_->setObjectName(QStringLiteral("CachingTimer"));
  cachingTimer_->setInterval(0);
  connect(cachingTimer_, &QTimer::timeout, this, &TDBEAlbumViewFrame::BackgroundCaching);

  // The choosing, searching and opening of pictures are held in replaceable members, and the
  // execute methods test that they are set. Cancelling returns an empty name, which StorePicture
  // takes as nothing to do.
  ChoosePicture = [] {
    QString name;
    if (!platform::dialogs().OpenFileName(
            QStringLiteral("Select an image"),
            QStringLiteral("All Image Files (*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|BMP Images "
                           "(*.bmp)|*.bmp|JPEG Images (*.jpg;*.jpg)|*.jpg;*.jpeg|GIF Images (*.gif)|*.gif|PNG Images "
                           "(*.png)|*.png"),
            name))
      return QString();
    return name;
  };
  // The dialog is modal and starts with the entry's artist and album filled in. Closing it without
  // accepting gives an empty path, so no picture is stored.
  SearchCover = [this](const QString& Artist, const QString& Album) {
    TGetInternetCoverBaseForm form(this, mainForm_);
    form.ArtistEdit->setText(Artist);
    form.AlbumEdit->setText(Album);
    return form.exec() == QDialog::Accepted ? form.PictureFile : QString();
  };
  OpenPicture = [](const QString& Path) { return ShellOpen(Path); };
}

TDBEAlbumViewFrame::~TDBEAlbumViewFrame() = default;

// Returns -1 when nothing is focused or when the view's current row lies beyond the model's
// entries. Callers test for a negative row before they index the model.
int TDBEAlbumViewFrame::FocusedRow() const {
  const QModelIndex current = AlbumList->currentIndex();
  return current.isValid() && current.row() < model_->Count() ? current.row() : -1;
}

// Reads the filter from the combos from the outside in: a library counts only under a chosen type,
// and a volume only under a chosen library. A leftover volume selection therefore has no effect
// once the library is back on "<No Filter>".
TAlbumLocationFilter TDBEAlbumViewFrame::LocationFilter() const {
  TAlbumLocationFilter filter;
  filter.LibraryType = qMax(0, TypeComboBox->currentIndex());
  if (filter.LibraryType > 0 && SpecCollectionComboBox->currentIndex() > 0) {
    filter.Library = SpecCollectionComboBox->currentText();
    if (SpecAliasComboBox->currentIndex() > 0) filter.Volume = SpecAliasComboBox->currentText();
  }
  return filter;
}

void TDBEAlbumViewFrame::LoadList() {
  TAlbumEntryList entries;
  // Taken before the entries are read, so a change to the library during the load leaves an older
  // revision here and Stale reports it. Taken afterwards, such a change could go unnoticed.
  revision_ = LibraryRevision(module_);
  try {
    entries = LoadAlbumEntries(*module_, mode_, LocationFilter(), filterTag_);
  } catch (const platform::DatabaseError& Error) {
    // After a failed read the method carries on with an empty list, so the view does not keep
    // entries that belong to the previous mode or filter.
    showError(Error);
  }
  // The delegate gets the new mode before the model gets the new entries, so that they are not
  // drawn in the layout of the old mode.
  delegate_->Mode = mode_;
  delegate_->ShowSummary = ShowSummary;
  model_->SetEntries(std::move(entries));
  // The cursor is the next row to read in the background, -1 for none. lastIndex_ is only the
  // total in the status text: 20 entries give 19.
  cachingCursor_ = model_->Count() > 0 ? 0 : -1;
  lastIndex_ = qMax(0, model_->Count() - 1);
  cachingFinished_ = false;
  if (CachingEnabled) cachingTimer_->start();
  // Called directly so that the actions match the new list even if the view reports no focus
  // change; with no focused row they are disabled.
  AlbumListFocusChanged();
  if (explorer_) explorer_->UpdateHeaderCaption();
}

// Brings the view up to date when it is shown again, doing no more than needed: an empty list is
// loaded, one older than the library is reloaded, and a current one only has its focused entry's
// tracks listed again.
void TDBEAlbumViewFrame::RefreshView() {
  if (model_->Count() == 0) {
    LoadList();
  } else if (Stale()) {
    // The entries as the library holds them now; the focused one keeps the focus and lists
    // its tracks again.
    const int row = FocusedRow();
    // Copied by value, because Reload replaces the entries that a reference would point into.
    const TDBAlbumItem focused = row >= 0 ? model_->Entries().Item(row) : TDBAlbumItem();
    Reload();
    for (int r = 0; row >= 0 && r < model_->Count(); ++r) {
      const TDBAlbumItem& item = model_->Entries().Item(r);
      // List items are compared with list items, not with entries, because initialising an entry
      // can change its artist, for example to "Various Artists". QString treats null and empty as
      // equal, so an untitled album is found again too. If the item has gone, no row is selected
      // here.
      if (item.Album == focused.Album && item.Artist == focused.Artist && item.VolumeID == focused.VolumeID) {
        // Moving the focus runs AlbumListFocusChanged. Reload has forgotten the last entry, so the
        // tracks are queried even though the album is the same as before.
        AlbumList->setCurrentIndex(model_->index(r, 0));
        break;
      }
    }
  } else {
    // The explorer emptied its list for this view: the focused album's tracks are read
    // again, also when it is the album they were last read for.
    ReselectFocused();
  }
}

// Without a module there is nothing to compare with, and the list counts as current.
bool TDBEAlbumViewFrame::Stale() const { return module_ && revision_ != LibraryRevision(module_); }

// Empties the track list and forgets the last listed entry before loading, so that tracks of an
// entry that no longer exists do not stay on show.
void TDBEAlbumViewFrame::Reload() {
  if (explorer_)
    if (TKZRContainer* container = explorer_->GetContainer()) container->Clear();
  lastAlbum_.clear();
  lastArtist_.clear();
  lastVolumeID_ = -1;
  LoadList();
}

// Continues at cachingCursor_, where StopCaching left off. Once a pass has finished, the timer
// stays off until LoadList resets cachingFinished_.
void TDBEAlbumViewFrame::ResumeCaching() {
  if (CachingEnabled && !cachingFinished_)
    cachingTimer_->start();
  else
    cachingTimer_->stop();
}

void TDBEAlbumViewFrame::StopCaching() { cachingTimer_->stop(); }

// Handles at most one entry per timer tick, which keeps the window responsive. With three entries
// the ticks read rows 0, 1 and 2; after the third the cursor reaches 3, becomes -1 and ends the
// pass. An empty list ends on its first tick.
void TDBEAlbumViewFrame::BackgroundCaching() {
  if (cachingCursor_ >= 0 && cachingCursor_ < model_->Count()) {
    // Entries already read because they had the focus are skipped, but still use up a tick.
    if (!model_->Entry(cachingCursor_).Initialized) model_->Reinitialize(cachingCursor_);
    ++cachingCursor_;
  }
  if (cachingCursor_ >= model_->Count()) cachingCursor_ = -1;
  const bool done = cachingCursor_ < 0;
  // The status text is set when the cursor is 1, 15, 31, 47 and so on, since updating it for each
  // entry would cost time on a large list.
  if (!done && (cachingCursor_ == 1 || (cachingCursor_ & 15) == 15) && mainForm_)
    mainForm_->SetStatusText(QStringLiteral("Caching item %1 of %2").arg(cachingCursor_).arg(lastIndex_), 1);
  if (done) {
    if (mainForm_) mainForm_->SetStatusText(QString(), 1);
    cachingFinished_ = true;
    cachingTimer_->stop();
  }
}

// Refill is true only when the library type has changed and the library names must be fetched
// again. The list is then loaded through the action of the current mode, because fillCombo sends
// no signals that could do it.
void TDBEAlbumViewFrame::FillLibraryFilter(bool Refill) {
  if (Refill) {
    const int type = TypeComboBox->currentIndex();
    fillCombo(SpecCollectionComboBox, type > 0 ? AlbumFilterLibraries(*module_, type) : QStringList(), true);
    for (QWidget* w : {static_cast<QWidget*>(SpecCollectionLabel), static_cast<QWidget*>(SpecCollectionComboBox),
                       static_cast<QWidget*>(SpecAliasLabel), static_cast<QWidget*>(SpecAliasComboBox)})
      w->setEnabled(type > 0);
  }
  if (mode_ == TAlbumViewMode::Albums)
    actDBEAlbumViewExecute();
  else
    actDBEArtistViewExecute();
  if (explorer_)
    if (TKZRContainer* container = explorer_->GetContainer()) container->Clear();
}

// The volume combo is reset before FillLibraryFilter, since that call already loads the list and
// reads the combos.
void TDBEAlbumViewFrame::TypeComboBoxChange() {
  fillCombo(SpecAliasComboBox, {}, true);
  FillLibraryFilter(true);
  if (explorer_) explorer_->ClearSummary();
}

void TDBEAlbumViewFrame::SpecCollectionComboBoxChange() {
  if (SpecCollectionComboBox->currentIndex() > 0)
    fillCombo(SpecAliasComboBox, AlbumFilterVolumes(*module_, SpecCollectionComboBox->currentText()), true);
  else
    fillCombo(SpecAliasComboBox, {}, false);
  // The libraries are not refilled here, as that would reset the very choice the user has just
  // made.
  FillLibraryFilter(false);
  if (explorer_) explorer_->ClearSummary();
}

void TDBEAlbumViewFrame::SpecAliasComboBoxChange() {
  FillLibraryFilter(false);
  if (explorer_) explorer_->ClearSummary();
}

QString TDBEAlbumViewFrame::GetFocusedAlbum() const {
  const int row = FocusedRow();
  return row >= 0 ? model_->Entry(row).Album : QString();
}

// Logs the selection and entry counts before and after clearing, so both can be compared in the
// diagnostics.
void TDBEAlbumViewFrame::ClearAlbums() {
  const auto trace = [this](const char* Step) {
    qCDebug(lcDiagnostics).noquote() << QStringLiteral("DBEAlbumView: Delete all%1: Selected: %2 %3")
                              .arg(QLatin1String(Step))
                              .arg(AlbumList->selectionModel()->selectedRows().size())
                              .arg(model_->Count());
  };
  trace("1");
  model_->Clear();
  // A cursor left on an old row would be meaningless now. With -1, a timer that is still running
  // finishes on its next tick.
  cachingCursor_ = -1;
  trace("2");
}

// setChecked does not emit triggered, the signal the mode actions are connected to, so ticking
// them here does not call the execute methods again.
void TDBEAlbumViewFrame::SetMode(TAlbumViewMode Mode) {
  mode_ = Mode;
  actDBEAlbumView->setChecked(Mode == TAlbumViewMode::Albums);
  actDBEArtistView->setChecked(Mode == TAlbumViewMode::Artists);
}

void TDBEAlbumViewFrame::AlbumFilterHandler(int Tag) {
  // The mode switches pass 0: the button pressed last stays in force.
  if (Tag != 0) filterTag_ = Tag;
  LoadList();
}

// The mode must be set first because LoadList reads it. Reselecting at the end forces a new query,
// since the same album, artist and volume can stand for different tracks in the other mode.
void TDBEAlbumViewFrame::actDBEAlbumViewExecute() {
  SetMode(TAlbumViewMode::Albums);
  if (explorer_) explorer_->PressAlbumListButton();
  AlbumFilterHandler(0);
  ReselectFocused();
}

void TDBEAlbumViewFrame::actDBEArtistViewExecute() {
  SetMode(TAlbumViewMode::Artists);
  if (explorer_) explorer_->PressArtistListButton();
  AlbumFilterHandler(0);
  ReselectFocused();
}

// The picture commands depend on PictureID, which is read when an entry is initialised.
// AlbumListFocusChanged therefore initialises the focused row before it calls this.
void TDBEAlbumViewFrame::UpdateActions() {
  const int row = FocusedRow();
  const bool picture = row >= 0 && model_->Entry(row).PictureID >= 0;
  actAddDBPicture->setEnabled(row >= 0);
  actRemoveAlbum->setEnabled(row >= 0);
  actRemoveDBPicture->setEnabled(picture);
  actViewOriginal->setEnabled(picture);
}

void TDBEAlbumViewFrame::AlbumListFocusChanged() {
  const int row = FocusedRow();
  if (row >= 0) {
    const TDBPictureItem& entry = model_->EnsureInitialized(row);
    // All three values are compared because one title can occur in several volumes or under
    // several artists. Going from an album in volume 1 to its namesake in volume 2 runs a query; a
    // repeated call for the same entry does not.
    if (entry.Album != lastAlbum_ || entry.Artist != lastArtist_ || entry.VolumeID != lastVolumeID_) {
      lastAlbum_ = entry.Album;
      lastArtist_ = entry.Artist;
      lastVolumeID_ = entry.VolumeID;
      if (explorer_) explorer_->ExecuteQuery(AlbumEntryQuery(mode_, entry), false);
    }
  }
  UpdateActions();
}

// Makes the next comparison fail so that the focused entry is queried again. The volume of -1
// matters for an untitled album without an artist, whose empty names would equal the cleared ones.
void TDBEAlbumViewFrame::ReselectFocused() {
  lastAlbum_.clear();
  lastArtist_.clear();
  lastVolumeID_ = -1;
  AlbumListFocusChanged();
}

// Shared by the file dialog and the cover search. It does nothing without a focused row or a file
// name.
void TDBEAlbumViewFrame::StorePicture(const QString& FileName) {
  const int row = FocusedRow();
  if (row < 0 || FileName.isEmpty()) return;
  const TDBPictureItem& entry = model_->Entry(row);
  try {
    module_->SetAlbumPicture(FileName, entry.Album, entry.Artist, entry.VolumeID, entry.PictureID);
  } catch (const platform::DatabaseError& Error) {
    showError(Error);
  }
  // Runs after a failure too, so the row shows what the database holds rather than what was
  // attempted. The entry reference above is not used past this point, as the row's contents are
  // read anew.
  model_->Reinitialize(row);
  ReselectFocused();
}

void TDBEAlbumViewFrame::actAddDBPictureExecute() {
  if (FocusedRow() < 0) return;
  StorePicture(ChoosePicture ? ChoosePicture() : QString());
}

// The picture is identified by album and volume, without the artist. As in StorePicture, the row
// is read again whether or not the deletion worked.
void TDBEAlbumViewFrame::actRemoveDBPictureExecute() {
  const int row = FocusedRow();
  if (row < 0) return;
  try {
    module_->DeleteAlbumPicture(model_->Entry(row).Album, model_->Entry(row).VolumeID);
  } catch (const platform::DatabaseError& Error) {
    showError(Error);
  }
  model_->Reinitialize(row);
  ReselectFocused();
}

void TDBEAlbumViewFrame::actViewOriginalExecute() {
  const int row = FocusedRow();
  if (row < 0 || !OpenPicture) return;
  const QString path = module_->GetAlbumPictureLocation(model_->Entry(row).Album, model_->Entry(row).VolumeID);
  // Only a picture file that is still there is handed to the desktop, never a program.
  const QFileInfo file(path);
  // Returns without a message if the album has no stored path, if the path is missing or a
  // directory, or if Qt does not recognise the file as an image.
  if (path.isEmpty() || !file.isFile() || QImageReader::imageFormat(path).isEmpty()) return;
  OpenPicture(file.absoluteFilePath());
}

void TDBEAlbumViewFrame::actGetPictureFromInternetExecute() {
  const int row = FocusedRow();
  if (row < 0 || !SearchCover) return;
  // The dialog runs its own event loop, in which the 0 ms timer would otherwise go on reading
  // entries. Caching resumes after the new picture has been stored.
  StopCaching();
  const QString file = SearchCover(model_->Entry(row).Artist, model_->Entry(row).Album);
  if (!file.isEmpty()) StorePicture(file);
  ResumeCaching();
}

// Deletes from the database first and touches the list only if that succeeds; after an error the
// entry and its track list stay as they were.
void TDBEAlbumViewFrame::actRemoveAlbumExecute() {
  const int row = FocusedRow();
  if (row < 0) return;
  try {
    RemoveAlbumEntry(*module_, mode_, model_->Entry(row));
  } catch (const platform::DatabaseError& Error) {
    showError(Error);
    return;
  }
  if (explorer_)
    if (TKZRContainer* container = explorer_->GetContainer()) container->Clear();
  // Rows below the removed one move up. If row 3 goes while the cursor is at 5, the next unread
  // entry is now at 4. With the cursor at or before the removed row nothing changes, because the
  // following entry takes its place.
  if (cachingCursor_ > row) --cachingCursor_;
  model_->RemoveEntry(row);
  lastIndex_ = qMax(0, model_->Count() - 1);
  ReselectFocused();
}

void TDBEAlbumViewFrame::actReportExecute() {
  // The idle caching would read the same entries while the report reads them; it waits
  // until the report is closed, however that happens.
  StopCaching();
  // The destructor resumes caching on each way out, exceptions included. Report is declared later
  // and so is destroyed first, which means caching starts again only after it has gone.
  struct ResumeAfter {
    TDBEAlbumViewFrame* Frame;
    ~ResumeAfter() { Frame->ResumeCaching(); }
  } Resume{this};
  auto Report = TToolBaseForm::CreateTool<TAlbumListReportBaseForm>(
      this, mainForm_ ? mainForm_->GetStandardDataModule() : nullptr, module_);
  TGeneralDataModule* General = mainForm_ ? mainForm_->GetGeneralDataModule() : nullptr;
  Report->ProgressModule = General;
  {
    // Reading every entry can take a while on a large library: the shared progress window
    // shows how far it got, and the program handles its events every 16 entries.
    struct CloseAfter {
      TGeneralDataModule* General;
      // This guard belongs to the inner block, so the progress window closes before the report is
      // filled and run, and also if the loop throws. Without a general data module there is no
      // window to close.
      ~CloseAfter() {
        if (General) General->CloseProgress();
      }
    } Close{General};
    if (General) {
      General->ShowProgress(11, QString());
      General->StartProgress(model_->Count(), 1, QString());
    }
    // The list may change while events are handled; the loop asks for its size each time.
    for (int Row = 0; Row < model_->Count(); ++Row) {
      if (General) General->UpdateProgress(Row, QString());
      if (Row % 16 == 0) QCoreApplication::processEvents();
      // The events just handled may have shortened the list after the loop condition was tested.
      // At row 16 of 17 entries, removing one leaves 16, and reading row 16 would go past the end.
      if (Row >= model_->Count()) break;
      // The report needs every entry's artist and summary, whatever the list has read so far.
      TDBPictureItem Entry = model_->Entry(Row);
      // With ShowSummary off, even an initialised entry was read without its summary, so it is
      // read again with the summary forced on. Entry is a copy, which leaves the model's own entry
      // unchanged.
      if (!Entry.Initialized || !ShowSummary) {
        try {
          InitializeAlbumEntry(*module_, mode_, true, Entry);
        } catch (const platform::DatabaseError&) {
          // An entry that cannot be read is reported with what the list gave it.
        }
      }
      Report->AddAlbum(Entry.PictureID, Entry.Album, Entry.TotalLength, Entry.Reserved, int(Entry.TrackCount),
                       Entry.Artist);
    }
  }
  // Called once, after the loop has added the albums.
  Report->FillItemList();
  if (RunReport) RunReport(*Report);
}
