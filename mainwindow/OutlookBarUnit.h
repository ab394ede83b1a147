#pragma once
// TOutlookBar: the main window's shortcut pane, three groups of buttons:
//   0 the views (bound to the window's view actions),
//   1 the folder shortcuts of the standard database (table tblShortcuts),
//   2 the tasks of the current view (bound to the view's actions).
// One item of the bar at a time is marked as selected. Folders dropped on the bar (local
// folders from the file manager, or the folder tree's selected folder) become shortcuts.
//
// How the main window wires it: creates it in its shortcut pane with the standard data
// module; adds its view actions with AddViewShortcut and marks the current view with
// MarkViewItem; answers IMainForm's ClearTaskShortcuts, AddTaskShortcut,
// AddNavigateShortcut, ClearOutlookSelection and GetOutlookBar with it; calls
// LoadShortcuts at start and after the preferences dialog; opens the folder explorer at
// NavigateTo's path; restores OutlookGroup at start (setCurrentIndex) and remembers the
// group GroupChanged reports.

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolBox>
#include <QToolButton>

class QAction;
class QMimeData;
class QVBoxLayout;
class TStandardDatabaseDataModule;

class TOutlookBar : public QToolBox {
  Q_OBJECT

 public:
  enum Group { ViewsGroup = 0, ShortcutsGroup = 1, TasksGroup = 2 };

  TOutlookBar(QWidget* Parent, TStandardDatabaseDataModule* Module);

  // Group 0: a view's action; its index is the view index.
  void AddViewShortcut(QAction* Action);
  void MarkViewItem(int Index);
  // Group 1: emptied and filled from the shortcuts table.
  void LoadShortcuts();
  void AddNavigateShortcut(const QString& Caption, const QString& Path);
  // Group 2.
  void ClearTaskShortcuts();
  void AddTaskShortcut(QAction* Action);
  void ClearOutlookSelection();

  // The items of a group in order, and the item marked (nullptr when none).
  QList<QToolButton*> Items(int Group) const;
  QToolButton* SelectedItem() const { return Selected; }

  // The folders a drag carries when it may become shortcuts: every entry a local folder,
  // with its caption. Empty when anything else is dragged.
  struct TDroppedFolder {
    QString Caption;
    QString Path;
  };
  static QList<TDroppedFolder> DroppedFolders(const QMimeData* Data, QObject* Source);

 signals:
  // A shortcut was clicked: the folder explorer is to browse to Path.
  void NavigateTo(const QString& Path);
  void GroupChanged(int Group);

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  QToolButton* AddItem(int Group, QAction* Action);
  void Select(QToolButton* Item);
  void ShortcutClicked(const QString& Caption);
  void ClearGroup(int Group);

  TStandardDatabaseDataModule* Module;
  QVBoxLayout* GroupLayouts[3];
  QPointer<QToolButton> Selected;
  int MarkedView = -1;
};
