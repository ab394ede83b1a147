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

// The main window's side: records every operation in order.
class Target : public IShellChangeTarget, public IAudioCDNotify {
 public:
  bool closing = false;
  bool explorerCurrent = true;
  QString folder = QStringLiteral("/music/shown");
  QString editedFile;
  bool audioCDWindow = false;
  QStringList ops;

  bool IsClosing() override { return closing; }
  bool IsFolderExplorerCurrent() override { return explorerCurrent; }
  QString GetExplorerFolder() override { return folder; }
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
  void UpdateExplorerHeader() override { ops << QStringLiteral("header"); }
  void RefreshExplorerHeaderFromTree() override { ops << QStringLiteral("tree header"); }
  IAudioCDNotify* GetActiveAudioCDNotify() override { return audioCDWindow ? this : nullptr; }
  void MediaInserted() override { ops << QStringLiteral("media inserted"); }
  void MediaRemoved() override { ops << QStringLiteral("media removed"); }
  void ProgressCancelled() override {}
};

ShellEvent Event(Kind kind, const char* path, const char* newPath = "", bool folder = false) {
  ShellEvent e;
  e.kind = kind;
  e.path = QString::fromUtf8(path);
  e.newPath = QString::fromUtf8(newPath);
  e.isFolder = folder;
  return e;
}

TEST(ShellChangeHandler, NotificationsBecomeExactlyTheDesignedOperations) {
  struct Case {
    Case(const char* what, ShellEvent event, QStringList ops, bool explorerCurrent = true, QString editedFile = {})
        : what(what), event(event), ops(ops), explorerCurrent(explorerCurrent), editedFile(editedFile) {}
    const char* what;
    ShellEvent event;
    QStringList ops;
    bool explorerCurrent;
    QString editedFile;
  };
  const Case cases[] = {
      {"created in the shown folder", Event(Kind::Created, "/music/shown/a.mp3"), {"add /music/shown/a.mp3", "header"}},
      {"created, extension in any case", Event(Kind::Created, "/music/shown/b.Mp2"), {"add /music/shown/b.Mp2", "header"}},
      {"created elsewhere", Event(Kind::Created, "/music/other/a.mp3"), {"header"}},
      {"created in a subfolder", Event(Kind::Created, "/music/shown/sub/a.mp3"), {"header"}},
      {"created, not MPEG", Event(Kind::Created, "/music/shown/a.ogg"), {}},
      {"created, folder explorer not current", Event(Kind::Created, "/music/shown/a.mp3"), {}, false},
      {"deleted from the shown folder", Event(Kind::Deleted, "/music/shown/a.mp3"), {"remove /music/shown/a.mp3", "header"}},
      {"deleted elsewhere", Event(Kind::Deleted, "/music/other/a.mp3"), {"header"}},
      {"deleted while edited", Event(Kind::Deleted, "/music/other/a.mp3"), {"close editor"}, false,
       QStringLiteral("/music/other/a.mp3")},
      {"deleted, another file edited", Event(Kind::Deleted, "/music/shown/a.mp3"),
       {"remove /music/shown/a.mp3", "header"}, true, QStringLiteral("/music/shown/b.mp3")},
      {"deleted, not MPEG", Event(Kind::Deleted, "/music/shown/a.txt"), {}},
      // Renames: old = new = current renames; new not current removes; new = current adds.
      {"renamed within the shown folder", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/b.mp3"),
       {"rename /music/shown/a.mp3 -> /music/shown/b.mp3", "header"}},
      {"renamed out of the shown folder", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/other/a.mp3"),
       {"remove /music/shown/a.mp3", "header"}},
      {"renamed into the shown folder", Event(Kind::Renamed, "/music/other/a.mp3", "/music/shown/a.mp3"),
       {"add /music/shown/a.mp3", "header"}},
      {"renamed between other folders", Event(Kind::Renamed, "/music/x/a.mp3", "/music/y/a.mp3"),
       {"remove /music/x/a.mp3", "header"}},
      {"renamed, folder explorer not current", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/b.mp3"), {},
       false},
      {"renamed, neither MPEG", Event(Kind::Renamed, "/music/shown/a.txt", "/music/shown/b.txt"), {}},
      // The list holds MPEG files only.
      {"renamed into an MPEG name", Event(Kind::Renamed, "/music/shown/a.tmp", "/music/shown/a.mp3"),
       {"add /music/shown/a.mp3", "header"}},
      {"renamed out of an MPEG name", Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/a.bak"),
       {"remove /music/shown/a.mp3", "header"}},
      {"moved in under a non-MPEG name", Event(Kind::Renamed, "/music/other/a.mp3", "/music/shown/a.bak"), {"header"}},
      {"folder created", Event(Kind::Created, "/music/shown/new", "", true), {"tree header"}},
      {"folder created, explorer not current", Event(Kind::Created, "/music/new", "", true), {"tree header"}, false},
      {"folder removed", Event(Kind::Deleted, "/music/shown/old", "", true), {"tree header"}},
      {"folder renamed", Event(Kind::Renamed, "/music/shown/old", "/music/shown/new", true), {}},
      // A file written and closed (a copy filling the file it made empty) is read again.
      {"changed", Event(Kind::Changed, "/music/shown/a.mp3"), {"refresh /music/shown/a.mp3", "header"}},
      {"changed in another folder", Event(Kind::Changed, "/music/other/a.mp3"), {}},
      {"changed, not MPEG", Event(Kind::Changed, "/music/shown/a.ogg"), {}},
      {"changed, folder explorer not current", Event(Kind::Changed, "/music/shown/a.mp3"), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Target target;
    target.explorerCurrent = c.explorerCurrent;
    target.editedFile = c.editedFile;
    platform::ShellWatcher watcher;
    TShellChangeHandler handler(target, &watcher);
    watcher.Inject(c.event);
    EXPECT_EQ(target.ops, c.ops);
  }
}

// Another program's rename reaches the quick tag editor whatever the view, the kind of file
// or whether it is a folder (the editor decides whether its file is concerned), and before
// the list: a row change the list brings writes the editor's pending text to the new name.
TEST(ShellChangeHandler, EveryRenameIsToldToTheQuickTagEditorBeforeTheList) {
  const ShellEvent events[] = {
      Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/b.mp3"),
      Event(Kind::Renamed, "/music/other/a.ogg", "/music/else/a.ogg"),
      Event(Kind::Renamed, "/music/shown/old", "/music/shown/new", true),
  };
  for (bool explorerCurrent : {true, false}) {
    SCOPED_TRACE(explorerCurrent);
    Target target;
    target.explorerCurrent = explorerCurrent;
    TShellChangeHandler handler(target, nullptr);
    for (const ShellEvent& e : events) handler.HandleEvent(e);
    EXPECT_EQ(target.editorMoves, (QStringList{"/music/shown/a.mp3 -> /music/shown/b.mp3 after 0",
                                               QStringLiteral("/music/other/a.ogg -> /music/else/a.ogg after %1")
                                                   .arg(explorerCurrent ? 2 : 0),
                                               QStringLiteral("/music/shown/old -> /music/shown/new after %1")
                                                   .arg(explorerCurrent ? 2 : 0)}));
  }
}

TEST(ShellChangeHandler, ExplorerFolderMatchesWithOrWithoutTrailingSlash) {
  for (const char* folder : {"/music/shown", "/music/shown/", "/music//shown/"}) {
    Target target;
    target.folder = QString::fromUtf8(folder);
    TShellChangeHandler handler(target, nullptr);
    handler.HandleEvent(Event(Kind::Created, "/music/shown/a.mp3"));
    EXPECT_EQ(target.ops, (QStringList{"add /music/shown/a.mp3", "header"})) << folder;
  }
}

TEST(ShellChangeHandler, DisabledMarkIgnoresAllButACreatedFolder) {
  const ShellEvent events[] = {
      Event(Kind::Created, "/music/shown/a.mp3"),
      Event(Kind::Deleted, "/music/shown/a.mp3"),
      Event(Kind::Renamed, "/music/shown/a.mp3", "/music/shown/b.mp3"),
      Event(Kind::Changed, "/music/shown/a.mp3"),
      Event(Kind::Deleted, "/music/shown/old", "", true),
      Event(Kind::Created, "/music/shown/new", "", true),
  };
  Target target;
  target.editedFile = QStringLiteral("/music/shown/a.mp3");
  platform::ShellWatcher watcher;
  TShellChangeHandler handler(target, &watcher);
  handler.DisableShellNotifications();
  EXPECT_FALSE(handler.IsEnabled());
  for (const ShellEvent& e : events) watcher.Inject(e);
  EXPECT_EQ(target.ops, QStringList{"tree header"});
  EXPECT_TRUE(target.editorMoves.isEmpty());

  handler.EnableShellNotifications();
  target.ops.clear();
  watcher.Inject(events[0]);
  EXPECT_EQ(target.ops, (QStringList{"add /music/shown/a.mp3", "header"}));
}

TEST(ShellChangeHandler, FolderChangesWhileClosingAreIgnored) {
  Target target;
  target.closing = true;
  TShellChangeHandler handler(target, nullptr);
  handler.HandleEvent(Event(Kind::Created, "/music/shown/new", "", true));
  handler.HandleEvent(Event(Kind::Deleted, "/music/shown/old", "", true));
  handler.FolderCreated(QString());
  EXPECT_TRUE(target.ops.isEmpty());
}

TEST(ShellChangeHandler, MediaChangesReachOnlyAnAudioCDWindow) {
  std::map<QString, bool> discs{{"/dev/sr0", false}, {"/dev/sr1", true}};
  TMediaChangeWatcher watcher(nullptr, {"/dev/sr0", "/dev/sr1"}, [&](const QString& d) { return discs[d]; });
  Target target;
  TShellChangeHandler handler(target, nullptr);
  QObject::connect(&watcher, &TMediaChangeWatcher::MediaInserted, &handler, &TShellChangeHandler::MediaInserted);
  QObject::connect(&watcher, &TMediaChangeWatcher::MediaRemoved, &handler, &TShellChangeHandler::MediaRemoved);
  QSignalSpy inserted(&watcher, &TMediaChangeWatcher::MediaInserted), removed(&watcher, &TMediaChangeWatcher::MediaRemoved);

  watcher.Poll();  // what is in the drives at start is no change
  EXPECT_EQ(inserted.size() + removed.size(), 0);

  target.audioCDWindow = true;
  discs["/dev/sr0"] = true;
  discs["/dev/sr1"] = false;
  watcher.Poll();
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][0].toString(), QStringLiteral("/dev/sr0"));
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][0].toString(), QStringLiteral("/dev/sr1"));
  EXPECT_EQ(target.ops, (QStringList{"media inserted", "media removed"}));

  watcher.Poll();  // nothing changed
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(removed.size(), 1);

  target.audioCDWindow = false;
  discs["/dev/sr0"] = false;
  watcher.Poll();
  EXPECT_EQ(removed.size(), 2);
  EXPECT_EQ(target.ops.size(), 2) << "no window shows an audio CD";
}

}  // namespace
