#include "platform/shell_watcher.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr quint32 kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;
}

ShellWatcher::ShellWatcher(QObject* parent) : QObject(parent) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ShellWatcher::readEvents);
}

ShellWatcher::~ShellWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool ShellWatcher::watch(const QString& folder) {
  if (fd_ < 0) return false;
  const QString clean = QDir::cleanPath(folder);
  const int wd = ::inotify_add_watch(fd_, QFile::encodeName(clean).constData(), kMask);
  if (wd < 0) return false;
  folders_.insert(wd, clean);
  ++uses_[clean];
  return true;
}

void ShellWatcher::unwatch(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  // Watched for someone else still: the watch stays.
  const auto used = uses_.find(clean);
  if (used != uses_.end() && --used.value() > 0) return;
  uses_.remove(clean);
  for (auto it = folders_.begin(); it != folders_.end(); ++it)
    if (it.value() == clean) {
      ::inotify_rm_watch(fd_, it.key());
      folders_.erase(it);
      return;
    }
}

QStringList ShellWatcher::watchedFolders() const { return folders_.values(); }

void ShellWatcher::flushPendingMove() {
  if (!pendingCookie_) return;
  pendingCookie_ = 0;
  pendingMove_.kind = ShellEvent::Kind::Deleted;  // moved out of the watched folders
  emit changed(pendingMove_);
}

void ShellWatcher::readEvents() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event)) + e->len;
      if (e->mask & IN_IGNORED) {
        uses_.remove(folders_.value(e->wd));
        folders_.remove(e->wd);
        continue;
      }
      const auto folder = folders_.constFind(e->wd);
      if (folder == folders_.constEnd() || e->len == 0) continue;
      ShellEvent event;
      event.path = folder.value() + u'/' + QFile::decodeName(e->name);
      event.isFolder = e->mask & IN_ISDIR;
      if (e->mask & IN_MOVED_FROM) {
        flushPendingMove();
        pendingCookie_ = e->cookie;
        pendingMove_ = event;
        continue;
      }
      if ((e->mask & IN_MOVED_TO) && pendingCookie_ && e->cookie == pendingCookie_) {
        pendingCookie_ = 0;
        ShellEvent rename = pendingMove_;
        rename.kind = ShellEvent::Kind::Renamed;
        rename.newPath = event.path;
        emit changed(rename);
        continue;
      }
      flushPendingMove();
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) event.kind = ShellEvent::Kind::Created;
      else if (e->mask & IN_DELETE) event.kind = ShellEvent::Kind::Deleted;
      else event.kind = ShellEvent::Kind::Changed;
      emit changed(event);
    }
  }
  // A move out whose partner did not come in this read left the watched folders.
  flushPendingMove();
}

}  // namespace platform
