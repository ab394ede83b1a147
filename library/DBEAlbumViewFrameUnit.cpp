#include "library/DBEAlbumViewFrameUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "library/DBEAlbumViewDelegate.h"
#include "library/DBEAlbumViewModel.h"

TDBEAlbumViewFrame::TDBEAlbumViewFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, IMainForm* MainForm,
                                       TVantorDataModule* Module)
    : QFrame(AOwner), explorer_(Explorer), mainForm_(MainForm), module_(Module) {
  model_ = new TDBEAlbumViewModel(this);
  delegate_ = new TDBEAlbumViewDelegate(model_, this);
  cachingTimer_ = new QTimer(this);
  FilterToolBar = new QToolBar(this);
  FilterButtons = new QButtonGroup(this);
  AlbumList = new QTreeView(this);
  TypeLabel = new QLabel(this);
  TypeComboBox = new QComboBox(this);
  SpecCollectionLabel = new QLabel(this);
  SpecCollectionComboBox = new QComboBox(this);
  SpecAliasLabel = new QLabel(this);
  SpecAliasComboBox = new QComboBox(this);
  AlbumPopupMenu = new QMenu(this);
  actAddDBPicture = new QAction(this);
  actRemoveDBPicture = new QAction(this);
  actViewOriginal = new QAction(this);
  actGetPictureFromInternet = new QAction(this);
  actRemoveAlbum = new QAction(this);
  actReport = new QAction(this);
  actDBEAlbumView = new QAction(this);
  actDBEArtistView = new QAction(this);
}

TDBEAlbumViewFrame::~TDBEAlbumViewFrame() = default;

void TDBEAlbumViewFrame::RefreshView() {}
void TDBEAlbumViewFrame::Reload() {}
void TDBEAlbumViewFrame::ResumeCaching() {}
void TDBEAlbumViewFrame::StopCaching() {}
void TDBEAlbumViewFrame::FillLibraryFilter(bool) {}
QString TDBEAlbumViewFrame::GetFocusedAlbum() const { return {}; }
void TDBEAlbumViewFrame::ClearAlbums() {}
void TDBEAlbumViewFrame::SetMode(TAlbumViewMode Mode) { mode_ = Mode; }
void TDBEAlbumViewFrame::AlbumFilterHandler(int) {}
void TDBEAlbumViewFrame::TypeComboBoxChange() {}
void TDBEAlbumViewFrame::SpecCollectionComboBoxChange() {}
void TDBEAlbumViewFrame::SpecAliasComboBoxChange() {}
void TDBEAlbumViewFrame::actAddDBPictureExecute() {}
void TDBEAlbumViewFrame::actRemoveDBPictureExecute() {}
void TDBEAlbumViewFrame::actViewOriginalExecute() {}
void TDBEAlbumViewFrame::actGetPictureFromInternetExecute() {}
void TDBEAlbumViewFrame::actRemoveAlbumExecute() {}
void TDBEAlbumViewFrame::actDBEAlbumViewExecute() {}
void TDBEAlbumViewFrame::actDBEArtistViewExecute() {}
void TDBEAlbumViewFrame::BackgroundCaching() {}
void TDBEAlbumViewFrame::LoadList() {}
void TDBEAlbumViewFrame::AlbumListFocusChanged() {}
void TDBEAlbumViewFrame::ReselectFocused() {}
int TDBEAlbumViewFrame::FocusedRow() const { return -1; }
void TDBEAlbumViewFrame::UpdateActions() {}
void TDBEAlbumViewFrame::StorePicture(const QString&) {}
TAlbumLocationFilter TDBEAlbumViewFrame::LocationFilter() const { return {}; }
