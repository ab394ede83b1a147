/*
 * Builds a tool box with three pages of buttons, keeps one button marked in bold and reports
 * folder shortcuts as navigation requests. AddItem creates the buttons of all groups, and their
 * clicks lead to Select, which moves the mark. Shortcuts come from the data module or from dropped
 * folders; clicking one looks its path up in the module again and emits NavigateTo. Without a
 * module the bar still shows views and tasks, but loads, stores and follows no shortcuts.
 */
#include "mainwindow/OutlookBarUnit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/FolderTreeModel.h"
#include "mainwindow/OutlookBarItem.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace {

const char* const kGroupNames[] = {"Views", "Shortcuts", "Tasks"};

void ShowDatabaseError(const platform::DatabaseError& Error) { platform::dialogs().ShowMessage(Error.message()); }

// The groups' tabs keep the room of their captions narrow, so that a narrow bar shows the
// group names whole (the common style keeps 15 pixels free at either end of a tab).
class TGroupTabStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QRect subElementRect(SubElement Element, const QStyleOption* Option, const QWidget* Widget) const override {
    // Insets the contents by 2 pixels at either end, so a tab 100 wide leaves 96 for its caption.
    if (Element == SE_ToolBoxTabContents) return Option->rect.adjusted(2, 0, -2, 0);
    return QProxyStyle::subElementRect(Element, Option, Widget);
  }
};

}  // namespace

TOutlookBar::TOutlookBar(QWidget* Parent, TStandardDatabaseDataModule* StandardModule)
    : QToolBox(Parent), Module(StandardModule) {
  setObjectName(QStringLiteral("OutlookBar"));
  setAcceptDrops(true);
  // The group number serves as page index, as index into GroupLayouts and kGroupNames, and as the
  // value GroupChanged reports, so pages must be added in the order of the enum.
  for (int Group = ViewsGroup; Group <= TasksGroup; ++Group) {
    auto* Page = new QWidget(this);
    Page->setObjectName(QStringLiteral("OutlookGroup%1").arg(Group));
    GroupLayouts[Group] = new QVBoxLayout(Page);
    GroupLayouts[Group]->setContentsMargins(2, 2, 2, 2);
    GroupLayouts[Group]->setSpacing(1);
    GroupLayouts[Group]->addStretch();
    addItem(Page, QString::fromLatin1(kGroupNames[Group]));
  }
  // A tab is a child of the box: the style of the box itself does not reach it.
  // Over the style the rest of the window is drawn in (the proxy owns its copy).
  auto* TabStyle = new TGroupTabStyle(QStyleFactory::create(style()->name()));
  // QWidget::setStyle does not take ownership, so the bar is made the parent that frees the style.
  TabStyle->setParent(this);
  // Runs after the pages are added, because QToolBox creates a page's tab button along with the
  // page. The searched name is the one Qt gives those buttons.
  for (QAbstractButton* Tab : findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton")))
    Tab->setStyle(TabStyle);
  connect(this, &QToolBox::currentChanged, this, [this](int Group) {
    // Coming back to the views marks the current view again, as a click on a shortcut or task may
    // have moved the mark since.
    if (Group == ViewsGroup) MarkViewItem(MarkedView);
    emit GroupChanged(Group);
  });
}

// Group must be one of the three enum values, as it indexes the layouts unchecked. With an action
// the button takes its text, icon and state from it and selects itself on a click; with nullptr
// the caller has to supply caption and click handling, as AddNavigateShortcut does.
QToolButton* TOutlookBar::AddItem(int Group, QAction* Action) {
  auto* Item = new TOutlookBarItem(Group == ViewsGroup, widget(Group));
  if (Action) {
    Item->setDefaultAction(Action);
    connect(Item, &QToolButton::clicked, this, [this, Item] { Select(Item); });
  }
  QVBoxLayout* Layout = GroupLayouts[Group];
  Layout->insertWidget(Layout->count() - 1, Item);  // before the closing stretch
  return Item;
}

QList<QToolButton*> TOutlookBar::Items(int Group) const {
  QList<QToolButton*> Result;
  if (Group < ViewsGroup || Group > TasksGroup) return Result;
  for (int I = 0; I < GroupLayouts[Group]->count(); ++I)
    if (auto* Item = qobject_cast<QToolButton*>(GroupLayouts[Group]->itemAt(I)->widget())) Result << Item;
  return Result;
}

// Moves the bold font from the old item to the new one; nullptr only removes the mark. Selected is
// a QPointer, so it turns null by itself when the marked button is deleted.
void TOutlookBar::Select(QToolButton* Item) {
  if (Selected == Item) return;
  if (Selected) {
    QFont Font = Selected->font();
    Font.setBold(false);
    Selected->setFont(Font);
  }
  Selected = Item;
  if (Item) {
    QFont Font = Item->font();
    Font.setBold(true);
    Item->setFont(Font);
  }
}

void TOutlookBar::ClearOutlookSelection() {
  Select(nullptr);
  update();
}

void TOutlookBar::ClearGroup(int Group) {
  // Items returns a list of its own, so buttons can leave the layout while the loop runs.
  for (QToolButton* Item : Items(Group)) {
    if (Selected == Item) Select(nullptr);
    // The item may be the one whose click led here (a task that switches the view): it
    // leaves the bar at once and is freed once its click is over.
    GroupLayouts[Group]->removeWidget(Item);
    Item->hide();
    Item->deleteLater();
  }
}

void TOutlookBar::AddViewShortcut(QAction* Action) { AddItem(ViewsGroup, Action); }

void TOutlookBar::MarkViewItem(int Index) {
  // The index is kept even when no such item exists; the present mark then stays where it is.
  MarkedView = Index;
  const QList<QToolButton*> Views = Items(ViewsGroup);
  if (Index >= 0 && Index < Views.size()) Select(Views[Index]);
}

void TOutlookBar::ClearTaskShortcuts() { ClearGroup(TasksGroup); }

void TOutlookBar::AddTaskShortcut(QAction* Action) {
  if (Action) AddItem(TasksGroup, Action);
}

void TOutlookBar::AddNavigateShortcut(const QString& Caption, const QString& Path) {
  QToolButton* Item = AddItem(ShortcutsGroup, nullptr);
  Item->setText(Caption);
  Item->setToolTip(QStringLiteral("Navigate to %1").arg(Path));
  Item->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  // The handler reads the caption at the time of the click. Path is used for the tooltip alone,
  // and the target is looked up by ShortcutClicked.
  connect(Item, &QToolButton::clicked, this, [this, Item] {
    Select(Item);
    ShortcutClicked(Item->text());
  });
}

void TOutlookBar::LoadShortcuts() {
  // Emptied before the read, so after a database error the group stays empty instead of showing
  // old entries.
  ClearGroup(ShortcutsGroup);
  if (!Module) return;
  QStringList Names, Paths;
  try {
    Module->GetShortcuts(Names, Paths);
  } catch (const platform::DatabaseError& Error) {
    ShowDatabaseError(Error);
    return;
  }
  // value() yields an empty path should Paths be shorter than Names, where [] would go out of
  // bounds.
  for (int I = 0; I < Names.size(); ++I) AddNavigateShortcut(Names[I], Paths.value(I));
}

void TOutlookBar::ShortcutClicked(const QString& Caption) {
  if (!Module) return;
  QString Path;
  try {
    Path = Module->GetShortcutPath(Caption);
  } catch (const platform::DatabaseError& Error) {
    ShowDatabaseError(Error);
    return;
  }
  if (!Path.isEmpty()) emit NavigateTo(Path);
}

// A drag that starts in an item view is judged by that view's model alone, and its URLs are not
// looked at. Other drags are accepted whole or not at all: two folders dragged together with one
// file give an empty list.
QList<TOutlookBar::TDroppedFolder> TOutlookBar::DroppedFolders(const QMimeData* Data, QObject* Source) {
  QList<TDroppedFolder> Folders;
  // The folder tree's own drag carries its selected folder.
  if (auto* View = qobject_cast<QAbstractItemView*>(Source)) {
    auto* Model = qobject_cast<TFolderTreeModel*>(View->model());
    if (!Model) return Folders;
    const QModelIndex Index = View->currentIndex();
    const QString Path = Model->PathOf(Index);
    if (!Path.isEmpty() && !Model->IsRecycle(Index) && QFileInfo(Path).isDir())
      Folders.append({Index.data(Qt::DisplayRole).toString(), Path});
    return Folders;
  }
  if (!Data || !Data->hasUrls()) return Folders;
  for (const QUrl& Url : Data->urls()) {
    const QString Path = Url.isLocalFile() ? QDir::cleanPath(Url.toLocalFile()) : QString();
    if (Path.isEmpty() || !QFileInfo(Path).isDir()) return {};
    // The root folder has an empty dirName, so "/" gets its path as caption.
    const QString Name = QDir(Path).dirName();
    Folders.append({Name.isEmpty() ? Path : Name, Path});
  }
  return Folders;
}

void TOutlookBar::dragEnterEvent(QDragEnterEvent* Event) {
  if (DroppedFolders(Event->mimeData(), Event->source()).isEmpty())
    Event->ignore();
  else
    Event->acceptProposedAction();
}

void TOutlookBar::dragMoveEvent(QDragMoveEvent* Event) {
  if (DroppedFolders(Event->mimeData(), Event->source()).isEmpty())
    Event->ignore();
  else
    Event->acceptProposedAction();
}

void TOutlookBar::dropEvent(QDropEvent* Event) {
  const QList<TDroppedFolder> Folders = DroppedFolders(Event->mimeData(), Event->source());
  if (Folders.isEmpty() || !Module) {
    Event->ignore();
    return;
  }
  // The drop is accepted before anything is stored; a folder the module refuses gets no button,
  // and the others still go in.
  Event->acceptProposedAction();
  // The module refuses empty values and names already taken, with its own messages.
  for (const TDroppedFolder& Folder : Folders)
    if (Module->AddShortcut(Folder.Caption, Folder.Path)) AddNavigateShortcut(Folder.Caption, Folder.Path);
}
