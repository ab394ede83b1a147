#pragma once
// TDBEAlbumViewFrame: the "Albums" sub-view of the database explorer. It lists every album
// once per volume that holds it (mode 0) or every artist-album pair per volume (mode 1),
// each with its cover thumbnail, track count, total length and location; focusing an
// entry lists its tracks in the explorer's result list.
//
// How the explorer embeds and drives it:
//  - create it with the explorer (IDatabaseExplorer), the main window and the library
//    module; put it in the sub-view stack; place actDBEAlbumView/actDBEArtistView in its
//    own tool bar and actReport (the album report dialog) where the explorer wants it;
//  - set CachingEnabled ("Cache Album View") and ShowSummary ("Album View Summary");
//  - call Activate() (IExplorerSubView) when the albums sub-view is activated,
//    ResumeCaching() when it is shown and StopCaching() when another sub-view is chosen;
//    Reload() on "Refresh" and when the views are reset; FillLibraryFilter(true) when
//    libraries change; ClearAlbums() when the explorer goes;
//  - GetFocusedAlbum() is the selected node text of this sub-view.
// The frame calls back ExecuteQuery (the focused entry's tracks, never reusing), GetContainer
// (to empty the list), PressAlbumListButton/PressArtistListButton on a mode switch,
// UpdateHeaderCaption after every reload and ClearSummary after a location filter change.
// PressAlbumListButton/PressArtistListButton only show the mode on the explorer's buttons;
// they must not trigger actDBEAlbumView/actDBEArtistView again.

#include <QDialog>
#include <QFrame>
#include <functional>

#include "core/VantorInterfaceUnit.h"
#include "library/DBEAlbumViewEntries.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeView;
class TDBEAlbumViewDelegate;
class TDBEAlbumViewModel;
class TVantorDataModule;

class TDBEAlbumViewFrame : public QFrame, public IExplorerSubView {
  Q_OBJECT
 public:
  TDBEAlbumViewFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, IMainForm* MainForm, TVantorDataModule* Module);
  ~TDBEAlbumViewFrame() override;

  bool CachingEnabled = false;
  bool ShowSummary = true;

  // IExplorerSubView: reloads an empty list or one the library changed under (the focused
  // entry stays focused while it is there), else shows the focused entry's tracks again.
  void Activate() override { RefreshView(); }
  void RefreshView();
  void Reload();
  // The library changed since the list was loaded.
  bool Stale() const override;
  void ResumeCaching();
  void StopCaching();
  void FillLibraryFilter(bool Refill);
  QString GetFocusedAlbum() const;
  void ClearAlbums();

  TAlbumViewMode Mode() const { return mode_; }
  void SetMode(TAlbumViewMode Mode);
  bool CachingFinished() const { return cachingFinished_; }
  TDBEAlbumViewModel* Model() const { return model_; }

  // The picture chooser ("Select an image"), the cover search (artist, album -> a picture
  // file or empty) and the desktop's opening of a picture file; replaceable for tests.
  std::function<QString()> ChoosePicture;
  std::function<QString(const QString& Artist, const QString& Album)> SearchCover;
  std::function<bool(const QString& Path)> OpenPicture;
  // The modal run of the album report dialog; exec() unless replaced (tests answer in its place).
  std::function<int(QDialog& Report)> RunReport = [](QDialog& Report) { return Report.exec(); };

  QToolBar* FilterToolBar;
  QButtonGroup* FilterButtons;  // "*", "@", "A".."Z", "0".."9" with their tags as ids
  QTreeView* AlbumList;
  QLabel* TypeLabel;
  QComboBox* TypeComboBox;
  QLabel* SpecCollectionLabel;
  QComboBox* SpecCollectionComboBox;
  QLabel* SpecAliasLabel;
  QComboBox* SpecAliasComboBox;
  QMenu* AlbumPopupMenu;
  QAction* actAddDBPicture;
  QAction* actRemoveDBPicture;
  QAction* actViewOriginal;
  QAction* actGetPictureFromInternet;
  QAction* actRemoveAlbum;
  QAction* actReport;
  QAction* actDBEAlbumView;
  QAction* actDBEArtistView;

 public slots:
  void AlbumFilterHandler(int Tag);
  void TypeComboBoxChange();
  void SpecCollectionComboBoxChange();
  void SpecAliasComboBoxChange();
  void actAddDBPictureExecute();
  void actRemoveDBPictureExecute();
  void actViewOriginalExecute();
  void actGetPictureFromInternetExecute();
  void actRemoveAlbumExecute();
  // Opens the album report dialog over every entry of the list, in list order.
  void actReportExecute();
  void actDBEAlbumViewExecute();
  void actDBEArtistViewExecute();
  // One step of the idle caching: reads the next entry not read yet.
  void BackgroundCaching();

 private:
  void LoadList();
  void AlbumListFocusChanged();
  void ReselectFocused();
  int FocusedRow() const;
  void UpdateActions();
  void StorePicture(const QString& FileName);
  TAlbumLocationFilter LocationFilter() const;

  IDatabaseExplorer* explorer_;
  IMainForm* mainForm_;
  TVantorDataModule* module_;
  TDBEAlbumViewModel* model_;
  TDBEAlbumViewDelegate* delegate_;
  QTimer* cachingTimer_;
  TAlbumViewMode mode_ = TAlbumViewMode::Albums;
  int cachingCursor_ = -1;
  int lastIndex_ = 0;
  bool cachingFinished_ = false;
  int filterTag_ = 0;
  QString lastAlbum_, lastArtist_;
  qint64 lastVolumeID_ = -1;
  qint64 revision_ = -1;  // the library's revision the list was loaded at
};
