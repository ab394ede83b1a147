#pragma once
// Change notifications of folders: what appears in, goes from or is renamed within a watched
// folder, from the kernel's inotify through a socket notifier on the event loop. A rename
// inside the watched folders arrives as one old -> new pair; a move in from elsewhere as a
// creation and a move out as a deletion. Tests inject events through Inject, which takes the
// same path to the listeners as the kernel's.

#include <QHash>
#include <QObject>
#include <QString>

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
  // unwatch, and the folder's watch ends with the last.
  bool watch(const QString& folder);
  void unwatch(const QString& folder);
  QStringList watchedFolders() const;

  // Delivers an event as if the kernel had reported it.
  void Inject(const ShellEvent& event) { emit changed(event); }

 signals:
  void changed(const platform::ShellEvent& event);

 private:
  void readEvents();
  void flushPendingMove();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QHash<int, QString> folders_;  // watch descriptor -> folder
  QHash<QString, int> uses_;     // folder -> watches asked for and not let go
  // A move out waits for its move in (same cookie) within one read.
  quint32 pendingCookie_ = 0;
  ShellEvent pendingMove_;
};

}  // namespace platform
Q_DECLARE_METATYPE(platform::ShellEvent)
