#pragma once
// TDBELibraryVolumeFrame: the "Advanced" sub-view of the database explorer, a tree of the
// libraries, their volumes and, under each volume of an audio-file library, the distinct
// values of the active field of its tracks. Selecting a node lists its tracks in the
// explorer's result list and shows its totals; the tree renames and deletes libraries and
// volumes in place, clears their contents, creates volumes, adds files and folders, and
// takes tracks dragged from the result list (Ctrl copies, a plain drop moves).
//
// How the explorer view embeds and drives it:
//   - construct it with the view as parent and as IDatabaseExplorer, the library module,
//     the settings and the main window (IMainForm; its window() is searched for the action
//     module's assistants); nothing is read from the database yet;
//   - put it into the side pane's stack for view mode 4 and call Activate() (its
//     IExplorerSubView) whenever that page is shown: the first call fills the libraries,
//     later ones run the selected node's list and totals again;
//   - SetActiveField(display name) when the preferences' field changes, FillLibraries() /
//     RefreshTree() from ReloadLibraryLists, and the Get* accessors for the commands;
//   - the frame calls back only through IDatabaseExplorer: ExecuteQuery (item queries with
//     bound values, never reusing the last one), ShowStatistics, ClearSummary,
//     EnableFileActions, GetContainer, Refresh, SetSkipQueryRefresh, ReloadLibraryLists,
//     ResetViews. The result list's drags must carry DBETrackDrag data.

#include <QPersistentModelIndex>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/VantorInterfaceUnit.h"

class QAction;
class QComboBox;
class QLabel;
class QMimeData;
class QModelIndex;
class QTreeView;
class TDBELibraryFilterPanel;
class TDBETreeModel;
struct TDBETreeNode;
class TRegVantor;
class TVantorDataModule;
struct TItemQuery;

class TDBELibraryVolumeFrame : public QWidget, public IExplorerSubView {
  Q_OBJECT

 public:
  TDBELibraryVolumeFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, TVantorDataModule* LibraryModule,
                         TRegVantor* Settings, IMainForm* MainForm);
  ~TDBELibraryVolumeFrame() override;

  static QString NoneText();  // "[None]"

  // ---- What the explorer view calls
  void SetActiveField(const QString& DisplayName);
  QString ActiveColumn() const;  // the column of the active field; "artist" for an unknown one
  // Fills an empty tree; builds a tree the library changed under again, keeping the chosen
  // node; then runs the chosen node's list and totals again.
  void Activate() override;
  // The library changed since the tree was filled.
  bool Stale() const override;
  void FillLibraries();
  void ResetFilters(bool Refill);
  void RefreshTree();
  // RefreshTree, then the chosen node's list and totals read again from the library: what
  // the explorer's Refresh shows is what the library holds now.
  void RefreshChosenNode();
  int GetFocusedLibraryID() const;
  int GetFocusedVolumeID() const;
  int GetFocusedLibraryType() const;
  int GetFocusedNodeType() const;
  // The type and text of the first chosen node: -1 and empty when none is chosen.
  int GetSelectedNodeType() const;
  QString GetSelectedNodeText() const;
  // Whether the chosen node's list is a query of its tracks: a volume (an audio-file volume
  // while "Read Alias Info" is on) or a field value. A library's list is empty, and so is the
  // list when no node is chosen.
  bool ChosenNodeListsTracks() const;
  void UpdateAssistantActions();

  // Adds audio files to the chosen volume with the progress window (what "Files..." and
  // "Directories..." do once the files are chosen); without a chosen volume it says so.
  void AddFilesToFocusedVolume(const QStringList& Files);
  // After an add: the explorer refreshes and the volume's list shows what it holds now.
  void ShowAddedFiles();

  // The drop of result-list rows on a tree node: only drag data of the result list is taken,
  // only on a volume, and only rows of another volume change. True when the drop was taken.
  bool DropTracks(const QMimeData* Data, const QModelIndex& Target, bool Copy);

  // ---- Components
  QTreeView* LibraryVolumeTree;
  TDBETreeModel* Model;
  TDBELibraryFilterPanel* rmPanel1;
  QLabel* TypeLabel;
  QComboBox* TypeComboBox;
  QLabel* SpecCollectionLabel;
  QComboBox* SpecCollectionComboBox;
  QLabel* SpecAliasLabel;
  QComboBox* SpecAliasComboBox;
  QAction* actAddFiles;
  QAction* actAddDirectories;
  QAction* actNewVolume;
  QAction* actClearContents;

 public slots:
  void TypeComboBoxChange();
  void SpecCollectionComboBoxChange();
  void SpecAliasComboBoxChange();
  void actAddFilesExecute();
  void actAddDirectoriesExecute();
  void actNewVolumeExecute();
  void actClearContentsExecute();
  // The focused field value's tracks cleared, or the chosen library or volume deleted, each
  // after its question; true when the library changed, false when the answer was No (the
  // tree and the list then stay as they are).
  bool DeleteFocusedNode();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SelectionChanged();
  // "Clear" on the chosen node after its question; true when the contents were removed.
  bool ClearContents();
  void HandleNode(TDBETreeNode* Node);
  std::vector<std::unique_ptr<TDBETreeNode>> LoadChildren(TDBETreeNode* Node);
  void RenameNode(TDBETreeNode* Node, const QString& Text);
  TItemQuery NodeCondition(const TDBETreeNode* Node) const;
  void RunListQuery(const TItemQuery& Query);
  void EmptyResultList();
  void SelectQuietly(const QModelIndex& Index);
  TDBETreeNode* FocusedNode() const;
  TDBETreeNode* FirstSelectedNode() const;
  static const TDBETreeNode* LibraryOf(const TDBETreeNode* Node);
  bool ListsTracks(const TDBETreeNode* Node) const;
  bool IsTrackDrag(const QMimeData* Data, const QModelIndex& Target) const;
  // "Files...", "Directories...", "Volume..." and "Clear" as the node allows them; all off
  // without a node.
  void UpdateNodeActions(const TDBETreeNode* Node);
  // The chosen node's volume of audio files, or nullptr after saying that one must be chosen.
  const TDBETreeNode* ChosenAudioFileVolume() const;

  IDatabaseExplorer* Explorer_;
  TVantorDataModule* Module_;
  TRegVantor* Settings_;
  IMainForm* MainForm_;
  QString activeField_ = QStringLiteral("Artist");
  QPersistentModelIndex previous_;
  bool guard_ = false;
  qint64 revision_ = -1;  // the library's revision the tree was filled at
  QString progressText_;
  int progressTotal_ = 0;
  int progressCount_ = 0;
};
