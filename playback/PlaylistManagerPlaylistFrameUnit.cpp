/*
 * Builds the playlist manager's pane: a tool bar, a header and a list view stacked from top to
 * bottom, with a card model feeding the list and a card delegate drawing its items. The
 * constructor makes the model and delegate first, then the widgets, and last the actions and
 * menus. All of these are children of the frame, so their lifetime follows its own.
 */
#include "playback/PlaylistManagerPlaylistFrameUnit.h"

#include <QAction>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/VantorInterfaceUnit.h"
#include "playback/PlaylistManagerCardDelegate.h"
#include "playback/PlaylistManagerCardModel.h"

TPlaylistManagerPlaylistFrame::TPlaylistManagerPlaylistFrame(QWidget* Owner, IMainForm* MainForm,
                                                             IPlaylistViewCallbacks* View)
    : QWidget(Owner), mainForm_(MainForm), view_(View) {
  // Object names, here and below, let findChild() and style sheets pick out a widget; the compiler
  // does not check them, so a renamed one fails silently where it is looked up.
  setObjectName(QStringLiteral("PlaylistManagerPlaylistFrame"));
  // Made before the delegate, which takes the model as an argument. Neither setModel() nor
  // setItemDelegate() takes ownership, so the parent given here is what frees both objects.
  model_ = new TPlaylistManagerCardModel(this);
  delegate_ = new TPlaylistManagerCardDelegate(model_, this);
  // Constructed with the frame, the layout is installed on it at once; the order of the
  // addWidget() calls sets the order on screen.
  auto* layout = new QVBoxLayout(this);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  // A QListView has no header of its own, so this one is a separate widget that the layout puts
  // above the list.
  PlaylistListHeader = new QHeaderView(Qt::Horizontal, this);
  PlaylistListHeader->setObjectName(QStringLiteral("PlaylistListHeader"));
  PlaylistList = new QListView(this);
  PlaylistList->setObjectName(QStringLiteral("PlaylistList"));
  PlaylistList->setModel(model_);
  PlaylistList->setItemDelegate(delegate_);
  layout->addWidget(ToolBar1);
  layout->addWidget(PlaylistListHeader);
  layout->addWidget(PlaylistList);
  CreateActions();
  CreateMenusAndToolBar();
}

// Nothing is freed by hand: the base class destructor deletes the child objects. The main form and
// the view callbacks came from the caller and are not deleted here.
TPlaylistManagerPlaylistFrame::~TPlaylistManagerPlaylistFrame() = default;

void TPlaylistManagerPlaylistFrame::CreateActions() {
  // Gives each action the frame as parent and an object name equal to its member's name, so it can
  // also be found by that text.
  auto make = [this](const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  actNewPlaylist = make("actNewPlaylist", QStringLiteral("New..."));
  actEditPlaylist = make("actEditPlaylist", QStringLiteral("Edit..."));
  actRemovePlaylist = make("actRemovePlaylist", QStringLiteral("Remove"));
  actSetAsDefault = make("actSetAsDefault", QStringLiteral("Set As Default Playlist"));
  // The ampersand marks the access key, F here and D in the next caption; a literal ampersand
  // would have to be doubled.
  actAddFiles = make("actAddFiles", QStringLiteral("Add &Files..."));
  actAddDirectory = make("actAddDirectory", QStringLiteral("Add &Directories..."));
  actImportPlaylist = make("actImportPlaylist", QStringLiteral("Import Playlist..."));
  actImportMultipleLists = make("actImportMultipleLists", QStringLiteral("Import Multiple Playlists..."));
  actRefresh = make("actRefresh", QStringLiteral("Refresh"));
  actExportSelectedPlaylist = make("actExportSelectedPlaylist", QStringLiteral("Export Selected Playlist..."));
  actExportMultiplePlaylists = make("actExportMultiplePlaylists", QStringLiteral("Export Multiple Playlists..."));
  actGetCover = make("actGetCover", QStringLiteral("Search For Cover..."));
  actEnqueueFromWinamp = make("actEnqueueFromWinamp", QStringLiteral("Get Winamp's Playlist"));
}

void TPlaylistManagerPlaylistFrame::CreateMenusAndToolBar() {
  // The parent fixes a menu's lifetime but does not show it; a menu appears when popup() or exec()
  // is called.
  HeaderPopupMenu = new QMenu(this);
  PlaylistManagerPopupMenu = new QMenu(this);
  ImportPopupMenu = new QMenu(this);
  ExportPopupMenu = new QMenu(this);
}

void TPlaylistManagerPlaylistFrame::RefreshList() {}
void TPlaylistManagerPlaylistFrame::RefreshPlaylist(int) {}
int TPlaylistManagerPlaylistFrame::GetSelectedPlaylistID() const { return -1; }
bool TPlaylistManagerPlaylistFrame::SelectPlaylistID(int) { return false; }
void TPlaylistManagerPlaylistFrame::AddFilesToSelected(const QStringList&) {}
void TPlaylistManagerPlaylistFrame::AddDirectoryToSelected(const QString&, const QString&, bool) {}
int TPlaylistManagerPlaylistFrame::ImportMultiplePlaylists(const QString&, bool) { return 0; }
void TPlaylistManagerPlaylistFrame::AddDroppedFiles(int, const QStringList&) {}
void TPlaylistManagerPlaylistFrame::PlaylistListHeaderClick() {}
void TPlaylistManagerPlaylistFrame::SetSortKey(const QString&) {}
// Drag source and drop target must use the same type string, so both should take it from here.
QString TPlaylistManagerPlaylistFrame::FileListMimeType() { return QStringLiteral("application/x-vantor2-file-list"); }
bool TPlaylistManagerPlaylistFrame::PlaylistListDragOver(const QDropEvent*) const { return false; }
bool TPlaylistManagerPlaylistFrame::PlaylistListDragDrop(const QDropEvent*) { return false; }
bool TPlaylistManagerPlaylistFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // The base class answers false, so a watched object still receives its event.
  return QWidget::eventFilter(Watched, Event);
}
