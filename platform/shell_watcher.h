#pragma once
// Change notifications of folders: what appears in, goes from or is renamed within a watched
// folder, from the kernel's inotify through a socket notifier on the event loop. A rename
// inside the watched folders arrives as one old -> new pair; a move in from elsewhere as a
// creation and a move out as a deletion. Tests inject events through Inject, which takes the
// same path to the listeners as the kernel's.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace platform {

struct ShellEvent {
  enum class Kind { Created, Deleted, Renamed, Changed };
  Kind kind = Kind::Changed;
  QString path;     // the entry (for a rename: its old path)
  QString newPath;  // a rename's new path
  bool isFolder = false;
};

class ShellWatcher : public QObject {
  Q_OBJECT

 public:
  explicit ShellWatcher(QObject* parent = nullptr);
  ~ShellWatcher() override;

  // False when the folder cannot be watched (missing, no permission, out of watches). A
  // folder watched for several reasons (the tree shows it, a list holds its files) is
  // watched until each of them has let it go: every watch that succeeded is matched by one
  // unwatch, and the folder's watch ends with the last. Both cost the same however many
  // folders are watched: a list of many folders takes and lets go of each in turn.
  bool watch(const QString& folder);
  void unwatch(const QString& folder);
  QStringList watchedFolders() const { return byFolder_.keys(); }
  bool isWatched(const QString& folder) const;

  // Delivers an event as if the kernel had reported it.
  void Inject(const ShellEvent& event) { emit changed(event); }
  // The allowance as the kernel would enforce it, lowered for tests: at most Limit folders
  // watched at once (-1: only the kernel's allowance).
  void SetWatchLimit(int limit) { limit_ = limit; }

 signals:
  void changed(const platform::ShellEvent& event);

 private:
  void readEvents();
  void flushPendingMove();
  // The folder no longer names its watch; the watch ends with its last name.
  void detach(const QString& folder, int wd);
  void forgetWatch(int wd);

  struct Use {
    int wd = -1;
    int uses = 0;  // watches asked for and not let go
  };
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QHash<QString, Use> byFolder_;
  // The names of each watch, the one events are reported under last. A folder renamed and
  // watched again under its new name is the same watch; so is one reached by two paths.
  QHash<int, QStringList> names_;
  int limit_ = -1;
  // A move out waits for its move in (same cookie) within one read.
  quint32 pendingCookie_ = 0;
  ShellEvent pendingMove_;
};

}  // namespace platform
Q_DECLARE_METATYPE(platform::ShellEvent)
