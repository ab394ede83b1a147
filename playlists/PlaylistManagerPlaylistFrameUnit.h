#pragma once
// The playlist manager: the left pane of the playlist view. It lists every stored playlist
// as a card and holds the commands that create, edit, remove, fill, import, export and
// activate playlists.
//
// How the playlist view embeds and drives it:
//   auto* manager = new TPlaylistManagerPlaylistFrame(leftPane, mainForm, viewCallbacks);
//   leftPaneLayout->addWidget(manager);  manager->RefreshList();
// - The view answers IPlaylistViewCallbacks: the manager calls LoadSelectedPlaylist when
//   another card is chosen (the view then asks GetSelectedPlaylistID and shows that
//   playlist, or nothing for -1), and ClearCurrentItem when the default playlist changes.
//   Entries the manager appended to a playlist reach the view through the module's
//   PlaylistEntriesAppended.
// - The view calls RefreshPlaylist(id) (its RefreshPlaylistEntry) after it changed the
//   shown playlist's items, and RefreshList when playlists were added elsewhere.
// - The view's menus and tool bars take the public actions below (all QActions with their
//   object names); actRemovePlaylist is what the view's Delete runs outside its file list.
// - The main window's SelectPlaylist can use SelectPlaylistID.
// Every command that changes a playlist writes its row at once
// (TStandardDatabaseDataModule::SavePlaylist).

#include <QWidget>
#include <vector>

#include "playback/PlaylistIOClassUnit.h"

class ProgressScope;
class QDropEvent;
class IMainForm;
class IPlaylistViewCallbacks;
class QAction;
class QHeaderView;
class QListView;
class QMenu;
class QToolBar;
class QToolButton;
class TPlaylistManagerCardDelegate;
class TPlaylistManagerCardModel;
class TStandardDatabaseDataModule;
class TGeneralDataModule;

class TPlaylistManagerPlaylistFrame : public QWidget {
  Q_OBJECT
 public:
  TPlaylistManagerPlaylistFrame(QWidget* Owner, IMainForm* MainForm, IPlaylistViewCallbacks* View);
  ~TPlaylistManagerPlaylistFrame() override;

  // One card per stored playlist; the focused card stays focused when it still exists.
  void RefreshList();
  // Takes that playlist's card from the playlist again; nothing when there is none.
  void RefreshPlaylist(int PlaylistID);
  // The focused card's playlist id; -1 when no card is focused.
  int GetSelectedPlaylistID() const;
  // Focuses the card of that playlist (and shows it through the view); false when none.
  bool SelectPlaylistID(int PlaylistID);

  // Steps behind the commands, after their choosers: each shows progress, stops at Cancel
  // between files (what was added stays), writes the playlist's row and refreshes it.
  // Files: playlist files (.m3u, .m3u8, .pls, .bpl in any case) add their entries.
  void AddFilesToSelected(const QStringList& Files);
  // Gathers the folder's files for each mask of Filter ("*.mp3;*.ogg") in turn.
  void AddDirectoryToSelected(const QString& Folder, const QString& Filter, bool Recurse);
  // One new playlist per playlist file of the folder, named after the file and made
  // unique with "(n)"; returns the number created.
  int ImportMultiplePlaylists(const QString& Folder, bool Recurse);
  // Desktop files dropped onto a card: audio files and the entries of playlist files; any
  // other item dropped is named in one message.
  void AddDroppedFiles(int PlaylistID, const QStringList& Files);

  // Drops onto the cards: a drag out of one of the program's file lists (it carries this
  // MIME type, or comes from a list of the program's list model) adds that list's
  // selection; the desktop's local file URLs add those files. Never onto the playlist the
  // view shows.
  static QString FileListMimeType();  // "application/x-vantor2-file-list"
  bool PlaylistListDragOver(const QDropEvent* Event) const;
  bool PlaylistListDragDrop(const QDropEvent* Event);

  // Sorting by the header: each click turns the direction round.
  void PlaylistListHeaderClick();
  // A HeaderPopupMenu item: its caption ("&" ignored) becomes the key, then as a header click.
  void SortHandler(const QString& Caption);

  TPlaylistManagerCardModel* Model() const { return model_; }

  QHeaderView* PlaylistListHeader;  // "PlaylistListHeader"
  QListView* PlaylistList;          // "PlaylistList"
  QToolBar* ToolBar1;               // "ToolBar1"
  QMenu* HeaderPopupMenu;
  QMenu* PlaylistManagerPopupMenu;
  QMenu* ImportPopupMenu;
  QMenu* ExportPopupMenu;

  QAction* actNewPlaylist;
  QAction* actEditPlaylist;
  QAction* actRemovePlaylist;
  QAction* actSetAsDefault;
  QAction* actAddFiles;
  QAction* actAddDirectory;
  QAction* actImportPlaylist;
  QAction* actImportMultipleLists;
  QAction* actRefresh;
  QAction* actExportSelectedPlaylist;
  QAction* actExportMultiplePlaylists;
  QAction* actGetCover;
  QAction* actEnqueueFromWinamp;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool IsProgramListDrag(const QDropEvent* Event) const;
  void CreateActions();
  void CreateMenusAndToolBar();
  void PlaylistListChange();
  void UpdateActions();
  void UpdateHeader();
  void FocusRow(int Row);
  bool IsDefaultRow(int Row) const;
  // Writes the playlist's row and takes its card again.
  void StorePlaylist(int PlaylistID);
  // Adds an audio file, or a playlist file's entries, to a playlist.
  void AddFileOrList(const QString& File, qint32 PlaylistID);
  // Appends playlist-file entries (existing or not) to a stored playlist, stopping at
  // Cancel of Progress; false when stopped. An entry gets its file's length, or the length
  // the playlist file gave when the file is missing or tells none.
  bool AppendEntries(qint32 PlaylistID, const std::vector<TPlaylistIOEntry>& Entries, ProgressScope* Progress);
  // Reads a playlist file into a stored playlist (its picture line included).
  bool ReadPlaylistFileInto(qint32 PlaylistID, const QString& File, ProgressScope* Progress);
  // The entries from From on were appended to the playlist: the view takes them, and the
  // playlist is written.
  void FinishAdding(qint32 PlaylistID, int From);
  int CountOf(qint32 PlaylistID) const;

  void actNewPlaylistExecute();
  void actEditPlaylistExecute();
  void actRemovePlaylistExecute();
  void actSetAsDefaultExecute();
  void actAddFilesExecute();
  void actAddDirectoryExecute();
  void actImportPlaylistExecute();
  void actImportMultipleListsExecute();
  void actExportSelectedPlaylistExecute();
  void actExportMultiplePlaylistsExecute();
  void actGetCoverExecute();
  void actEnqueueFromWinampExecute();

  TStandardDatabaseDataModule* Module() const;
  TGeneralDataModule* General() const;

  IMainForm* mainForm_;
  IPlaylistViewCallbacks* view_;
  TPlaylistManagerCardModel* model_;
  TPlaylistManagerCardDelegate* delegate_;
};
