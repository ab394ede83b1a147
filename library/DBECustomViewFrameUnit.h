#pragma once
// TDBECustomViewFrame: the "Custom" sub-view of the database explorer, the library's tracks
// as a tree whose levels are fields chosen by the user (for instance Artist, then Album).
// The first level lists the distinct values of the first field; expanding an entry lists
// the distinct values of the next field among the tracks that match the entry and its
// ancestors; selecting an entry lists those tracks in the explorer's result list.
//
// How the explorer view embeds and drives it:
//   - construct it with the view as parent and as IDatabaseExplorer, the library module,
//     the settings (the stored level text "DBE Custom View Settings") and the main window;
//     the constructor applies the stored levels (SetLevels) but reads nothing yet;
//   - put it into the side pane's stack for the custom view mode and call Activate() (its
//     IExplorerSubView, RefreshView) whenever that page is shown: with an empty tree it
//     builds the tree, otherwise it lists the selected entry's tracks again;
//   - RefreshKeepingSelection() after list commands, ClearTree() before the view goes;
//     LastQuery() is the last list query (for "Add To New Playlist...");
//   - the frame calls back through IDatabaseExplorer: ExecuteQuery (never reusing),
//     GetContainer (emptied), UpdateHeaderCaption after the first level is filled and
//     ClearSummary after a library filter change; a middle click makes the tree the main
//     window's active control.

#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/VantorInterfaceUnit.h"
#include "library/ItemQuery.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QToolBar;
class QTreeView;
class TDBELibraryFilterPanel;
class TDBETreeModel;
struct TDBETreeNode;
class TRegVantor;
class TSelectFieldsToolBaseForm;
class TVantorDataModule;

class TDBECustomViewFrame : public QWidget, public IExplorerSubView {
  Q_OBJECT

 public:
  TDBECustomViewFrame(QWidget* AOwner, IDatabaseExplorer* Explorer, TVantorDataModule* LibraryModule,
                      TRegVantor* Settings, IMainForm* MainForm);
  ~TDBECustomViewFrame() override;

  static QString NoneText();  // "[None]"

  // The columns of a level text: parts separated by "-" (a part that is no field name is
  // split at "/" too); parts that name no field are dropped; none left gives Artist-Album.
  static QStringList ParseViewLevels(const QString& Text);
  // A displayed value back to the stored one: the coded columns (tags, vbr_cbr, rating) give
  // the number of their text, songlength the seconds of "hh:mm:ss"; others stay text.
  static QVariant DisplayToStoredValue(const QString& Column, const QString& Display);
  static QString StoredToDisplayValue(const QString& Column, const QVariant& Stored);

  // ---- What the explorer view calls
  void SetLevels(const QString& LevelText);
  // Builds an empty tree; builds a tree the library changed under again, keeping the chosen
  // entry and listing its tracks; otherwise lists the chosen entry's tracks again.
  void RefreshView();
  void Activate() override { RefreshView(); }
  // Builds the tree again, opened down to the chosen entry when there is one.
  void RefreshKeepingSelection();
  // The library changed since the tree was built.
  bool Stale() const override;
  void FillLibraryFilter(bool Refill);
  QString GetSelectedValue() const;
  void ClearTree();
  void BuildTree();
  QStringList LevelColumns() const { return levelColumns_; }
  TItemQuery LastQuery() const { return lastQuery_; }
  // The item query of a tree entry: one condition per level down to it, plus the library filter.
  TItemQuery EntryQuery(const QModelIndex& Index) const;

  // ---- Components
  QTreeView* VSTCustom;
  TDBETreeModel* Model;
  QToolBar* FilterToolBar;
  QButtonGroup* FilterButtons;  // the 38 first-character buttons, id = tag
  TDBELibraryFilterPanel* FilterPanel;
  QLabel* TypeLabel;
  QComboBox* TypeComboBox;
  QLabel* SpecCollectionLabel;
  QComboBox* SpecCollectionComboBox;
  QLabel* SpecAliasLabel;
  QComboBox* SpecAliasComboBox;
  QMenu* DBECustomViewPopupMenu;
  QAction* CustomMenuItem;
  QAction* ArtistAlbum1;
  QAction* Album1;
  QAction* Artist1;
  QAction* Genre1;
  QAction* GenreArtist1;
  QAction* ArtistRemix1;
  QAction* actCustomizeDBView;
  QAction* actBrowseAllFilesFromThisAlbum;
  QAction* actBrowseAllFilesFromThisArtist;
  QAction* actBrowseAllFilesFromThisGenre;

 public slots:
  void CustomFilterHandler(int Tag);
  void ViewChange(QAction* Entry);
  void actCustomizeDBViewExecute();
  void BrowseExecute(const QString& Column);
  void TypeComboBoxChange();
  void SpecCollectionComboBoxChange();
  void SpecAliasComboBoxChange();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SelectionChanged();
  void FillRootLevel();
  std::vector<std::unique_ptr<TDBETreeNode>> LoadChildren(TDBETreeNode* Node);
  void AddLevelCondition(TItemQuery& Query, const QString& Column, const QString& Display) const;
  TItemQuery LibraryFilter() const;
  void MakeDefault(QAction* Entry);
  bool PassesFirstCharacterFilter(const QString& Display) const;
  // Text values into the grouping's order (accents and case aside); numbers stay as read.
  static void SortTextValues(QList<QVariant>& Values);

  IDatabaseExplorer* Explorer_;
  TVantorDataModule* Module_;
  TRegVantor* Settings_;
  IMainForm* MainForm_;
  QStringList levelColumns_;
  QStringList selectedPath_;
  QList<QVariant> rootValues_;  // the first level's distinct stored values, in order
  TItemQuery lastQuery_;
  int filterTag_ = 0;
  bool building_ = false;
  qint64 revision_ = -1;  // the library's revision the tree was built at
};
