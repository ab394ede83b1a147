/*
 * Lets a view assemble itself from commands that belong to the main window. Commands are looked up
 * by object name below a root object, and those that sit inside a view are passed over. A resolver
 * supplies the actions for FillViewMenu, which calls itself for sub-menus and tidies the
 * separators once a level is filled. The setting helpers wrap a single access to the store, so
 * that a standard exception ends in the default or in nothing. The remaining helpers serve the
 * playlist menus, the pane buttons, the summary strip and renames.
 */
#include "core/ViewFrameSupport.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "controls/KZRSpeedButton.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/SummaryFrameUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "core/ViewBaseFrameUnit.h"

// An object counts as within itself, as the walk starts at Object and not at its parent. A null
// Object or a null Ancestor gives false.
bool IsWithin(const QObject* Object, const QObject* Ancestor) {
  for (; Object; Object = Object->parent())
    if (Object == Ancestor) return true;
  return false;
}

namespace {
// The views live inside the main window and name some of their own commands as the
// window's (remove tags, ...); those hand on to the window's command, so they are never it.
bool WithinAView(const QObject* Object, const QObject* MainObject) {
  // The walk ends at MainObject, so only a view between the object and the window counts; an
  // action parented directly to the window gives false.
  for (; Object && Object != MainObject; Object = Object->parent())
    if (qobject_cast<const TViewBaseFrame*>(Object)) return true;
  return false;
}
}  // namespace

QAction* FindMainAction(const QObject* MainObject, const QString& Name) {
  // One name: Qt's own look-up by name, with no table of every action.
  if (!MainObject) return nullptr;
  // The search is recursive and so returns the views' own actions too. Taking the first hit could
  // pick one of those, hence the loop.
  for (QAction* A : MainObject->findChildren<QAction*>(Name))
    if (!WithinAView(A, MainObject)) return A;
  return nullptr;
}

QHash<QString, QAction*> FindMainActions(const QObject* MainObject, const QSet<QString>& Names) {
  QHash<QString, QAction*> found;
  if (!MainObject) return found;
  for (QAction* A : MainObject->findChildren<QAction*>()) {
    const QString name = A->objectName();
    // The name is tested before the climb through the parents, which is thus made for wanted names
    // only. Where several commands share a name, the first one found stays.
    if (Names.contains(name) && !found.contains(name) && !WithinAView(A, MainObject)) found.insert(name, A);
  }
  return found;
}

// Previous is the last action kept, so a removed separator does not count as one. For "- A - - B
// -" the loop drops the first and the third separator and leaves "A - B -"; the step after it
// drops the last.
void TidySeparators(QWidget* Target) {
  QAction* Previous = nullptr;
  for (QAction* A : Target->actions()) {
    if (A->isSeparator() && (!Previous || Previous->isSeparator())) {
      Target->removeAction(A);
      continue;
    }
    Previous = A;
  }
  // The list is read again because the loop's copy still holds the removed actions. One check is
  // enough, as no two separators are neighbours by now.
  const QList<QAction*> Left = Target->actions();
  if (!Left.isEmpty() && Left.last()->isSeparator()) Target->removeAction(Left.last());
}

void FillViewMenu(QWidget* Target, const TViewMenuEntries& Entries,
                  const std::function<QList<QAction*>(const QString& Name)>& Resolve) {
  for (const TViewMenuEntry& E : Entries) {
    if (E.Name == QLatin1String("-")) {
      auto* Separator = new QAction(Target);
      Separator->setSeparator(true);
      Target->addAction(Separator);
    } else if (E.Name.startsWith(QLatin1Char('='))) {
      auto* Sub = new QMenu(E.Name.mid(1), Target);
      // The sub-menu is filled and tidied before it is tested, so one left with nothing but
      // separators counts as empty too.
      FillViewMenu(Sub, E.Sub, Resolve);
      if (!Sub->actions().isEmpty()) Target->addAction(Sub->menuAction());
    } else {
      Target->addActions(Resolve(E.Name));
    }
  }
  TidySeparators(Target);
}

// Get runs only with a store at hand, so it may use its reference freely. Exceptions not derived
// from std::exception still reach the caller.
int ReadViewSetting(TRegVantor* Settings, const std::function<int(TRegVantor&)>& Get, int Default) {
  if (!Settings) return Default;
  try {
    return Get(*Settings);
  } catch (const std::exception&) {
    return Default;
  }
}

QString ReadViewText(TRegVantor* Settings, const std::function<QString(TRegVantor&)>& Get, const QString& Default) {
  if (!Settings) return Default;
  try {
    return Get(*Settings);
  } catch (const std::exception&) {
    return Default;
  }
}

void WriteViewSetting(TRegVantor* Settings, const std::function<void(TRegVantor&)>& Set) {
  if (!Settings) return;
  try {
    Set(*Settings);
  } catch (const std::exception&) {
  }
}

// Both menus are emptied first, so a repeated call rebuilds them instead of adding the playlists
// twice.
void FillPlaylistMenus(QMenu* Existing, QMenu* Dropdown, QAction* AddToNew, TStandardDatabaseDataModule* Module) {
  Existing->clear();
  Dropdown->clear();
  if (AddToNew) {
    Dropdown->addAction(AddToNew);
    Dropdown->addSeparator();
  }
  if (!Module) return;
  for (int I = 0; I < Module->GetPlaylistCount(); ++I) {
    const TPlaylistEx* Playlist = Module->GetPlaylist(I);
    if (!Playlist) continue;
    QString Caption = Playlist->DisplayName;
    // Qt takes a single "&" as the mark of a mnemonic: "Rock & Pop" becomes "Rock && Pop" and is
    // shown with one "&".
    Caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const qint32 ID = Playlist->ID;
    for (QMenu* Menu : {Existing, Dropdown}) {
      QAction* Item = Menu->addAction(Caption);
      Item->setData(ID);
      if (ID == Module->DefaultPlaylistID) Menu->setDefaultAction(Item);
      // The click keeps the ID and not the Playlist pointer, so it does not depend on that entry
      // living on. Module is held as a plain pointer and must outlive the menu items.
      QObject::connect(Item, &QAction::triggered, Menu, [Module, ID] { Module->AddSelectionToPlaylist(ID); });
    }
  }
}

// The trim serves the test for emptiness alone: a name of blanks fails, while one with a leading
// blank passes as it stands.
bool PlainFileName(const QString& Name) {
  return !Name.trimmed().isEmpty() && !Name.contains(QLatin1Char('/')) && Name != QLatin1String(".") &&
         Name != QLatin1String("..");
}

ShellNotificationsOff::ShellNotificationsOff(IMainForm* Main) : Main_(Main) {
  if (Main_) Main_->DisableShellNotifications();
}

// Runs on every way out of the scope, early returns and exceptions included, so the notifications
// do not stay off after a failed rename.
ShellNotificationsOff::~ShellNotificationsOff() {
  if (Main_) Main_->EnableShellNotifications();
}

QString RenameFailedText(const QString& Old) {
  return QStringLiteral(
             "Cannot rename file: \r\n\r\n%1\r\n\r\nA possible reason why this error occurred is that\r\neither the file "
             "is playing or that the file is\r\nstored on a read-only media (eg. CD-R).\r\n\r\nAnother possible reason "
             "might be that you have a Windows \r\nExplorer window open with the file either selected or "
             "unselected.\r\nThis causes Windows to have a file handle created thru the file,\r\nand no other programs "
             "can at that point access the file.\r\n\r\nIf this is the reason, try closing the Explorer Window "
             "involved.\r\n\r\nAnother possible solution to this error is that you\r\nlet Vantor2 stop the track. (If "
             "it's beeing played)\r\n\r\nPress Retry to stop the track and try to save again.")
      .arg(Old);
}

void AddPaneToggles(QToolBar* Bar, const std::array<TKZRSpeedButton*, 4>& Buttons, const QObject* MainObject) {
  static const char* const Toggles[] = {"actHideShowOutlookPane", "actHideShowFolders", "actSummaryPanel",
                                        "actHideShowDBEFilter"};
  // Buttons and Toggles are paired by index, so the caller must pass the buttons in the order of
  // the names above.
  for (std::size_t I = 0; I < Buttons.size(); ++I) {
    TKZRSpeedButton* Button = Buttons[I];
    Button->SetAction(FindMainAction(MainObject, QLatin1String(Toggles[I])));
    Button->setMinimumSize(Button->fontMetrics().horizontalAdvance(Button->Caption()) + 16, 22);
    Bar->addWidget(Button);
  }
}

// Asks for isHidden and not for isVisible, so a strip whose view is itself not on screen can still
// count as shown.
bool SummaryStripShown(const QWidget* Summary) { return !Summary->isHidden() && Summary->maximumHeight() > 0; }

// A fixed height sets the maximum height as well, which is what SummaryStripShown reads back.
void ShowSummaryStrip(QWidget* Summary, bool Shown) { Summary->setFixedHeight(Shown ? TSummaryFrame::PanelHeight : 0); }
