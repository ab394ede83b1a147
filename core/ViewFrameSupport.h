#pragma once
// What the main window's views share when they assemble themselves from commands that live
// elsewhere: finding a command of the main window or the action data module by its object
// name, filling a menu or tool bar from a list of such names, and reading or writing a
// setting without letting a damaged value take the view down.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class IMainForm;
class QAction;
class QMenu;
class QObject;
class QToolBar;
class TKZRSpeedButton;
class QWidget;
class TRegVantor;
class TStandardDatabaseDataModule;

// A command of MainObject's children by its object name, never one inside a view (a view's
// own action of the same name hands on to the window's, and taking one for the other made
// the views run each other's without end); nullptr when there is none.
QAction* FindMainAction(const QObject* MainObject, const QString& Name);
// The same for many names at once, in one walk of MainObject's children; names without a
// command are left out.
QHash<QString, QAction*> FindMainActions(const QObject* MainObject, const QSet<QString>& Names);
bool IsWithin(const QObject* Object, const QObject* Ancestor);

// One entry of a menu or tool bar: an action name, "-" for a separator, "=Caption" for a
// sub-menu holding Sub, or a "#name" that the resolver expands.
struct TViewMenuEntry {
  QString Name;
  std::vector<TViewMenuEntry> Sub = {};
};
using TViewMenuEntries = std::vector<TViewMenuEntry>;

// Fills Target from Entries. Resolve turns a name into its actions (none: left out); a
// sub-menu without entries and separators that entries left out leave behind are dropped.
void FillViewMenu(QWidget* Target, const TViewMenuEntries& Entries,
                  const std::function<QList<QAction*>(const QString& Name)>& Resolve);
// Leading, trailing and doubled separators go.
void TidySeparators(QWidget* Target);

// The pane buttons of a view's frame tool bar (Shortcuts, Folders, Summary, Quick Filter), each
// bound to the window's toggle of its pane (found among MainObject's commands).
void AddPaneToggles(QToolBar* Bar, const std::array<TKZRSpeedButton*, 4>& Buttons, const QObject* MainObject);

// The setting Get reads, or Default without a settings store or for a damaged value.
int ReadViewSetting(TRegVantor* Settings, const std::function<int(TRegVantor&)>& Get, int Default);
QString ReadViewText(TRegVantor* Settings, const std::function<QString(TRegVantor&)>& Get, const QString& Default);
// Writes a setting; a failure is ignored (losing a pane size is no reason to fail a close).
void WriteViewSetting(TRegVantor* Settings, const std::function<void(TRegVantor&)>& Set);

// The two add-to-playlist menus of a view: Dropdown starts with AddToNew (when given) and a
// separator; both then list every stored playlist (its "&" doubled, the default one as the
// menu's default), a click adding the view's selection to it.
void FillPlaylistMenus(QMenu* Existing, QMenu* Dropdown, QAction* AddToNew, TStandardDatabaseDataModule* Module);

// The summary strip under a view's list: shown at its panel height, or squeezed to nothing.
bool SummaryStripShown(const QWidget* Summary);
void ShowSummaryStrip(QWidget* Summary, bool Shown);

// A name a summary's file-name box may give a file: one path part, never "." or "..".
bool PlainFileName(const QString& Name);

// The main window's handling of shell change notifications is off for the life of a rename.
class ShellNotificationsOff {
 public:
  explicit ShellNotificationsOff(IMainForm* Main);
  ~ShellNotificationsOff();
  ShellNotificationsOff(const ShellNotificationsOff&) = delete;
  ShellNotificationsOff& operator=(const ShellNotificationsOff&) = delete;

 private:
  IMainForm* Main_;
};

// The message of a rename from the summary that the file system refused, for the file Old.
QString RenameFailedText(const QString& Old);
