/*
 * Feeds file system and disc events to the shell change handler and checks what it asks of the
 * main window. A recording Target stands in for that window: the handler queries it for the shown
 * folder, the listed files and the edited file, then calls operations that Target writes down as
 * text. Events arrive through a ShellWatcher's Inject or directly through HandleEvent, while disc
 * changes come as signals from a polled TMediaChangeWatcher. The tests compare the recorded text
 * exactly, so a missing, extra or reordered operation fails.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "mainwindow/MediaChangeWatcher.h"
#include "mainwindow/ShellChangeHandler.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/shell_watcher.h"
#include "support/qstring_print.h"

namespace {

using platform::ShellEvent;
using Kind = platform::ShellEvent::Kind;

// The main window's side: records every operation in order. The explorer's list shows
// /music/shown (and its sub-folders when recursive) and has rows for the listed files.
class Target : public IShellChangeTarget, public IAudioCDNotify {
 public:
  bool closing = false;
  QString folder = QStringLiteral("/music/shown");
  bool recursive = false;
  // Answers from this list are fixed: adding, removing or renaming a row is recorded but does not
  // change it. The file in the sub-folder counts as listed even when recursive is false.
  QStringList listed = {"/music/shown/a.mp3", "/music/shown/b.mp3", "/music/shown/c.ogg", "/music/shown/d.mpc",
                        "/music/shown/sub/e.mp3"};
  QString editedFile;
  bool audioCDWindow = false;
  // The shared log of list operations. Its length also serves as a clock: editorMoves and followed
  // note it with every entry, which shows how many operations came before.
  QStringList ops;

  bool IsClosing() override { return closing; }
  bool ExplorerShowsFolder(const QString& f) override {
    // The slash is added before comparing so that only real sub-folders match. With recursive set,
    // "/music/shown/sub" is accepted, while "/music/shown2" is not, although it begins with the
    // same letters.
    return f == folder || (recursive && f.startsWith(folder + u'/'));
  }
  bool ExplorerListsFile(const QString& name) override { return listed.contains(name); }
  // An empty name means that no file is open in the editor.
  QString GetQuickTagEditorFileName() override { return editedFile; }
  void CloseQuickTagEditorFile() override { ops << QStringLiteral("close editor"); }
  // What the quick tag editor was told of renames, in order, each with the number of list
  // operations done before it.
  QStringList editorMoves;
  void QuickTagEditorFileMoved(const QString& from, const QString& to) override {
    editorMoves << QStringLiteral("%1 -> %2 after %3").arg(from, to).arg(ops.size());
  }
  void AddExplorerFile(const QString& name) override { ops << QStringLiteral("add ") + name; }
  void RefreshExplorerFile(const QString& name) override { ops << QStringLiteral("refresh ") + name; }
  void RemoveExplorerFile(const QString& name) override { ops << QStringLiteral("remove ") + name; }
  void RenameExplorerFile(const QString& from, const QString& to) override {
    ops << QStringLiteral("rename %1 -> %2").arg(from, to);
  }
  void ExplorerFolderCreated(const QString& f) override { ops << QStringLiteral("folder created ") + f; }
  void ExplorerFolderRenamed(const QString& from, const QString& to) override {
    ops << QStringLiteral("folder renamed %1 -> %2").arg(from, to);
  }
  void ExplorerFolderRemoved(const QString& f) override { ops << QStringLiteral("folder removed ") + f; }
  // The files whose summaries were told to follow them, each with the number of list
  // operations done before it.
  QStringList followed;
  void FollowChangedFile(const QString& name) override {
    followed << QStringLiteral("%1 after %2").arg(name).arg(ops.size());
  }
  void UpdateExplorerHeader() override { ops << QStringLiteral("header"); }
  void RefreshExplorerHeaderFromTree() override { ops << QStringLiteral("tree header"); }
  // The target doubles as the audio CD window. Returning null means that no such window is active,
  // and then disc changes must not reach MediaInserted or MediaRemoved.
  IAudioCDNotify* GetActiveAudioCDNotify() override { return audioCDWindow ? this : nullptr; }
  void MediaInserted() override { ops << QStringLiteral("media inserted"); }
  void MediaRemoved() override { ops << QStringLiteral("media removed"); }
  void ProgressCancelled() override {}
};

// Builds an event from plain text. Only renames need newPath, and isFolder is false unless given,
// so a folder event without a new path has to pass "" to reach the last argument.
ShellEvent Event(Kind kind, const char* path, const char* newPath = "", bool folder = false) {
  ShellEvent e;
  e.kind = kind;
  e.path = QString::fromUtf8(path);
  e.newPath = QString::fromUtf8(newPath);
  e.isFolder = folder;
  return e;
}

// Which view is shown plays no part: the explorer's list follows its folder all the time.
TEST(ShellChangeHandler, NotificationsBecomeExactlyTheseListOperations) {
  struct Case {
    // The constructor supplies defaults, so a row of the table names the recursive flag and the
    // edited file only where they matter.
    Case(const char* what, ShellEvent event, QStringList ops, bool recursive = false, QString editedFile = {})
        : what(what), event(event), ops(ops), recursive(recursive), editedFile(editedFile) {}
    const char* what;
    ShellEvent event;
    // The expected contents of Target::ops, in order; an empty list means that the event must
    // leave no trace at all.
    QStringList ops;
    bool recursive;
    QString editedFile;
  };
  // Three outcomes recur in the table. An audio file in a shown folder changes its row and then
  // the header. An audio file created, deleted or renamed elsewhere updates the header alone,
  // whereas one merely changed elsewhere does nothing. A name that is not audio is ignored. A
  // rename is judged by both ends: "/music/shown/n.tmp" to "n.mpc" is an add, "a.mp3" to "a.bak" a
  // remove. Renaming ".c.ogg.tmp" over the listed "c.ogg" is a refresh, because an add would give
  // the file a second row.
  const Case cases[] = {
      // Every name the folder scan lists, in any case; no other.
      {"created in the shown folder", Event(Kind::Created, "/music/shown/n.mp3"), {"add /music/shown/n.mp3", "header"}},
      {"created, extension in any case", Event(Kind::Created, "/music/shown/n.Mp2"), {"add /music/shown/n.Mp2", "header"}},
      {"created, Ogg Vorbis", Event(Kind::Created, "/music/shown/n.OGG"), {"add /music/shown/n.OGG", "header"}},
      {"created, Musepack", Event(Kind::Created, "/music/shown/n.mpc"), {"add /music/shown/n.mpc", "header"}},
      {"created, Musepack as .mp+", Event(Kind::Created, "/music/shown/n.mp+"), {"add /music/shown/n.mp+", "header"}},
      {"created, .mp4 (no audio kind the list shows)", Event(Kind::Created, "/music/shown/n.mp4"), {}},
      {"created, not audio", Event(Kind::Created, "/music/shown/n.txt"), {}},
      {"created elsewhere", Event(Kind::Created, "/music/other/n.mp3"), {"header"}},
      {"created in a sub-folder", Event(Kind::Created, "/music/shown/sub/n.mp3"), {"header"}},
      {"created in a sub-folder, recursive list", Event(Kind::Created, "/music/shown/sub/n.mp3"),
       {"add /music/shown/sub/n.mp3", "header"}, true},
      {"created beside the shown folder, recursive list", Event(Kind::Created, "/music/shown2/n.mp3"), {"header"},
       true},
      // A deleted file's row goes, whichever kind it is.
      {"deleted from the list", Event(Kind::Deleted, "/music/shown/a.mp3"), {"remove /music/shown/a.mp3", "header"}},
      {"deleted Ogg Vorbis file", Event(Kind::Deleted, "/music/shown/c.ogg"), {"remove /music/shown/c.ogg", "header"}},
      {"deleted Musepack file", Event(Kind::Deleted, "/music/shown/d.mpc"), {"remove /music/shown/d.mpc", "header"}},
      {"deleted, not listed", Event(Kind::Deleted, "/music/other/a.mp3"), {"header"}},
      {"deleted while edited", Event(Kind::Deleted, "/music/other/a.mp3"), {"close editor", "header"}, false,
       QStringLiteral("/music/other/a.mp3")},
      {"deleted, another file edited", Event(Kind::Deleted, "/music/shown/a.mp3"),
       {"remove /music/shown/a.mp3", "header"}, false, QStringLiteral("/music/shown/b.mp3")},
      {"deleted, not audio", Event(Kind::Deleted, "/music/shown/a.txt"), {}},
      // Renames: the row goes with the file while it stays where the list looks.
      {"renamed within the shown folder", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/z.mp3"),
       {"rename /music/shown/a.mp3 -> /music/shown/z.mp3", "header"}},
      {"Ogg Vorbis file renamed", Event(Kind::Renamed, "/music/shown/c.ogg", "/music/shown/z.ogg"),
       {"rename /music/shown/c.ogg -> /music/shown/z.ogg", "header"}},
      {"Musepack file renamed", Event(Kind::Renamed, "/music/shown/d.mpc", "/music/shown/z.MPC"),
       {"rename /music/shown/d.mpc -> /music/shown/z.MPC", "header"}},
      {"renamed out of the shown folder", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/other/a.mp3"),
       {"remove /music/shown/a.mp3", "header"}},
      {"renamed into the shown folder", Event(Kind::Renamed, "/music/other/n.ogg", "/music/shown/n.ogg"),
       {"add /music/shown/n.ogg", "header"}},
      {"renamed between other folders", Event(Kind::Renamed, "/music/x/a.mp3", "/music/y/a.mp3"), {"header"}},
      {"renamed within a sub-folder, recursive list",
       Event(Kind::Renamed, "/music/shown/sub/e.mp3", "/music/shown/sub/f.mp3"),
       {"rename /music/shown/sub/e.mp3 -> /music/shown/sub/f.mp3", "header"}, true},
      {"renamed, neither audio", Event(Kind::Renamed, "/music/shown/a.txt", "/music/shown/b.txt"), {}},
      {"renamed into an audio name", Event(Kind::Renamed, "/music/shown/n.tmp", "/music/shown/n.mpc"),
       {"add /music/shown/n.mpc", "header"}},
      {"renamed out of an audio name", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/a.bak"),
       {"remove /music/shown/a.mp3", "header"}},
      {"moved in under another name", Event(Kind::Renamed, "/music/other/a.mp3", "/music/shown/a.bak"), {"header"}},
      // A program that saves through a temporary file renames it over the listed file.
      {"renamed over a listed file", Event(Kind::Renamed, "/music/shown/.c.ogg.tmp", "/music/shown/c.ogg"),
       {"refresh /music/shown/c.ogg", "header"}},
      // Folders go to the list, which knows whether it shows them.
      {"folder created", Event(Kind::Created, "/music/shown/new", "", true),
       {"folder created /music/shown/new", "tree header"}},
      {"folder removed", Event(Kind::Deleted, "/music/shown/old", "", true),
       {"folder removed /music/shown/old", "tree header"}},
      {"folder renamed", Event(Kind::Renamed, "/music/shown/old", "/music/shown/new", true),
       {"folder renamed /music/shown/old -> /music/shown/new", "header"}},
      // A file written and closed (a copy filling the file it made empty) is read again.
      {"changed", Event(Kind::Changed, "/music/shown/a.mp3"), {"refresh /music/shown/a.mp3", "header"}},
      {"changed, Ogg Vorbis file", Event(Kind::Changed, "/music/shown/c.ogg"),
       {"refresh /music/shown/c.ogg", "header"}},
      {"changed, a file without a row yet", Event(Kind::Changed, "/music/shown/n.mp3"),
       {"refresh /music/shown/n.mp3", "header"}},
      {"changed in another folder", Event(Kind::Changed, "/music/other/a.mp3"), {}},
      {"changed, not audio", Event(Kind::Changed, "/music/shown/a.txt"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own target, watcher and handler, so operations from one event cannot leak
    // into the next. The handler keeps using the target, which is therefore declared first and
    // destroyed last.
    Target target;
    target.recursive = c.recursive;
    target.editedFile = c.editedFile;
    platform::ShellWatcher watcher;
    TShellChangeHandler handler(target, &watcher);
    // The log is compared straight after this call with no event loop in between, so the event has
    // to be handled before Inject returns.
    watcher.Inject(c.event);
    EXPECT_EQ(target.ops, c.ops);
  }
}

// A file another program wrote, or renamed over, reaches the summaries and the quick tag
// editor wherever it lies (the database explorer shows files of any folder), after the
// explorer's row was read again; a file renamed away, or of no audio kind, does not.
TEST(ShellChangeHandler, AChangedFileIsFollowedAfterItsRow) {
  // The number after each name is the count of list operations already recorded. A file written in
  // the shown folder gives 2, for the refresh and the header. One written elsewhere gives 0, as
  // the list does nothing. One renamed over a file elsewhere gives 1, for the header alone.
  const struct {
    const char* what;
    ShellEvent event;
    QStringList followed;
  } cases[] = {
      {"written in place", Event(Kind::Changed, "/music/shown/a.mp3"), {"/music/shown/a.mp3 after 2"}},
      {"written, Ogg Vorbis", Event(Kind::Changed, "/music/shown/c.ogg"), {"/music/shown/c.ogg after 2"}},
      {"written in a folder the explorer does not show", Event(Kind::Changed, "/music/other/a.mp3"),
       {"/music/other/a.mp3 after 0"}},
      {"renamed over a listed file", Event(Kind::Renamed, "/music/shown/.c.ogg.tmp", "/music/shown/c.ogg"),
       {"/music/shown/c.ogg after 2"}},
      {"renamed over a file elsewhere", Event(Kind::Renamed, "/music/other/.a.tmp", "/music/other/a.mp3"),
       {"/music/other/a.mp3 after 1"}},
      {"renamed out of an audio name", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/a.bak"), {}},
      {"written, not audio", Event(Kind::Changed, "/music/shown/a.txt"), {}},
      {"created", Event(Kind::Created, "/music/shown/n.mp3"), {}},
      {"deleted", Event(Kind::Deleted, "/music/shown/a.mp3"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Target target;
    platform::ShellWatcher watcher;
    TShellChangeHandler handler(target, &watcher);
    watcher.Inject(c.event);
    EXPECT_EQ(target.followed, c.followed);
    // The same event is sent again with notifications off. The first entry must be cleared
    // beforehand, or it would hide whether the second event was ignored.
    handler.DisableShellNotifications();
    target.followed.clear();
    watcher.Inject(c.event);
    EXPECT_TRUE(target.followed.isEmpty()) << "not while the window's own file commands run";
  }
}

// Another program's rename reaches the quick tag editor whatever the kind of file or whether
// it is a folder (the editor decides whether its file is concerned), and before the list: a
// row change the list brings writes the editor's pending text to the new name.
TEST(ShellChangeHandler, EveryRenameIsToldToTheQuickTagEditorBeforeTheList) {
  // The three renames cover a file in the shown folder, a file that the list does not show, and a
  // folder.
  const ShellEvent events[] = {
      Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/z.mp3"),
      Event(Kind::Renamed, "/music/other/a.ogg", "/music/else/a.ogg"),
      Event(Kind::Renamed, "/music/shown/old", "/music/shown/new", true),
  };
  // One target serves all three events, so the operation counts add up from one event to the next.
  Target target;
  TShellChangeHandler handler(target, nullptr);
  // HandleEvent is called directly, so the handler needs no watcher here.
  for (const ShellEvent& e : events) handler.HandleEvent(e);
  // The first rename is told at 0, before any list operation. It then records a rename and a
  // header, so the second is told at 2. That one adds only a header, so the folder rename is told
  // at 3.
  EXPECT_EQ(target.editorMoves, (QStringList{"/music/shown/a.mp3 -> /music/shown/z.mp3 after 0",
                                             "/music/other/a.ogg -> /music/else/a.ogg after 2",
                                             "/music/shown/old -> /music/shown/new after 3"}));
}

TEST(ShellChangeHandler, DisabledMarkIgnoresAllButACreatedFolder) {
  // Every kind of file event is here, and every kind of folder event except a change. The folder
  // creation comes last, so the events before it are shown to leave nothing in the log.
  const ShellEvent events[] = {
      Event(Kind::Created, "/music/shown/a.mp3"),
      Event(Kind::Deleted, "/music/shown/a.mp3"),
      Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/b.mp3"),
      Event(Kind::Changed, "/music/shown/a.mp3"),
      Event(Kind::Deleted, "/music/shown/old", "", true),
      Event(Kind::Renamed, "/music/shown/old", "/music/shown/new", true),
      Event(Kind::Created, "/music/shown/new", "", true),
  };
  Target target;
  // The edited file is the one deleted below, so a deletion that slipped through would also show
  // up as "close editor".
  target.editedFile = QStringLiteral("/music/shown/a.mp3");
  platform::ShellWatcher watcher;
  TShellChangeHandler handler(target, &watcher);
  handler.DisableShellNotifications();
  EXPECT_FALSE(handler.IsEnabled());
  for (const ShellEvent& e : events) watcher.Inject(e);
  // Seven events went in, and just the created folder produced operations: the folder itself and
  // the header taken from the tree.
  EXPECT_EQ(target.ops, (QStringList{"folder created /music/shown/new", "tree header"}));
  EXPECT_TRUE(target.editorMoves.isEmpty());

  // Enabling again must restore normal handling on the same handler. The log is cleared first, so
  // that it holds just the next event's operations.
  handler.EnableShellNotifications();
  target.ops.clear();
  watcher.Inject(events[0]);
  // The result is an add although a.mp3 is already among the listed names: for a creation the
  // shown folder decides, not the existing rows.
  EXPECT_EQ(target.ops, (QStringList{"add /music/shown/a.mp3", "header"}));
}

TEST(ShellChangeHandler, FolderChangesWhileClosingAreIgnored) {
  Target target;
  // Set before any event is sent. Even the created folder, which passes while notifications are
  // disabled, must be dropped once the window is closing.
  target.closing = true;
  TShellChangeHandler handler(target, nullptr);
  handler.HandleEvent(Event(Kind::Created, "/music/shown/new", "", true));
  handler.HandleEvent(Event(Kind::Deleted, "/music/shown/old", "", true));
  // An empty folder name sent directly to the method must not reach the list either.
  handler.FolderCreated(QString());
  EXPECT_TRUE(target.ops.isEmpty());
}

TEST(ShellChangeHandler, MediaChangesReachOnlyAnAudioCDWindow) {
  // The simulated drives: true means that a disc is present. The watcher's probe reads this map by
  // reference, so changing an entry takes effect at the next Poll, and the map must outlive the
  // watcher.
  std::map<QString, bool> discs{{"/dev/sr0", false}, {"/dev/sr1", true}};
  TMediaChangeWatcher watcher(nullptr, {"/dev/sr0", "/dev/sr1"}, [&](const QString& d) { return discs[d]; });
  Target target;
  TShellChangeHandler handler(target, nullptr);
  // The handler takes no drive name from the watcher into the log; the spies below check which
  // drive each signal named.
  QObject::connect(&watcher, &TMediaChangeWatcher::MediaInserted, &handler, &TShellChangeHandler::MediaInserted);
  QObject::connect(&watcher, &TMediaChangeWatcher::MediaRemoved, &handler, &TShellChangeHandler::MediaRemoved);
  QSignalSpy inserted(&watcher, &TMediaChangeWatcher::MediaInserted), removed(&watcher, &TMediaChangeWatcher::MediaRemoved);

  // The first poll just records the starting state. The disc already in /dev/sr1 must not be
  // reported as inserted.
  watcher.Poll();  // what is in the drives at start is no change
  EXPECT_EQ(inserted.size() + removed.size(), 0);

  target.audioCDWindow = true;
  // Both drives change between two polls, in opposite directions, so a single Poll has to report
  // one insertion and one removal, each with its own drive.
  discs["/dev/sr0"] = true;
  discs["/dev/sr1"] = false;
  watcher.Poll();
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][0].toString(), QStringLiteral("/dev/sr0"));
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][0].toString(), QStringLiteral("/dev/sr1"));
  // The insertion comes first because the change in /dev/sr0 is reported before the one in
  // /dev/sr1, following the order in which the drives were given.
  EXPECT_EQ(target.ops, (QStringList{"media inserted", "media removed"}));

  // Polling an unchanged state must stay silent: the watcher reports differences from the last
  // poll, not the presence of a disc.
  watcher.Poll();  // nothing changed
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(removed.size(), 1);

  // From here GetActiveAudioCDNotify returns null, while the watcher itself keeps working.
  target.audioCDWindow = false;
  discs["/dev/sr0"] = false;
  watcher.Poll();
  // The signal is still sent, which brings the removals to 2. The log stays at its two earlier
  // entries, so it is the handler that stops the notification.
  EXPECT_EQ(removed.size(), 2);
  EXPECT_EQ(target.ops.size(), 2) << "no window shows an audio CD";
}

}  // namespace
