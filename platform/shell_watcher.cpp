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
  const auto known = byFolder_.find(clean);
  if (known == byFolder_.end() && limit_ >= 0 && byFolder_.size() >= limit_) return false;
  // Asked of the kernel every time: the folder may be gone, or be another folder by now.
  const int wd = ::inotify_add_watch(fd_, QFile::encodeName(clean).constData(), kMask);
  if (wd < 0) return false;
  if (known != byFolder_.end() && known->wd == wd) {
    ++known->uses;
    return true;
  }
  int uses = 1;
  if (known != byFolder_.end()) {
    // The name stands for another folder now (the one it named was deleted or moved).
    uses += known->uses;
    detach(clean, known->wd);
  }
  byFolder_.insert(clean, Use{wd, uses});
  QStringList& names = names_[wd];
  names.removeOne(clean);
  names.append(clean);  // events are reported under the newest name
  return true;
}

void ShellWatcher::unwatch(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  const auto used = byFolder_.find(clean);
  if (used == byFolder_.end()) return;
  // Watched for someone else still: the watch stays.
  if (--used->uses > 0) return;
  const int wd = used->wd;
  byFolder_.erase(used);
  detach(clean, wd);
}

bool ShellWatcher::isWatched(const QString& folder) const { return byFolder_.contains(QDir::cleanPath(folder)); }

void ShellWatcher::detach(const QString& folder, int wd) {
  const auto names = names_.find(wd);
  if (names == names_.end()) return;
  names->removeOne(folder);
  if (!names->isEmpty()) return;
  names_.erase(names);
  ::inotify_rm_watch(fd_, wd);
}

void ShellWatcher::forgetWatch(int wd) {
  const auto names = names_.find(wd);
  if (names == names_.end()) return;
  for (const QString& folder : std::as_const(*names)) {
    const auto used = byFolder_.find(folder);
    if (used != byFolder_.end() && used->wd == wd) byFolder_.erase(used);
  }
  names_.erase(names);
}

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
      // The folder is gone (or its watch was let go): so are its names.
      if (e->mask & IN_IGNORED) {
        forgetWatch(e->wd);
        continue;
      }
      const auto folder = names_.find(e->wd);
      if (folder == names_.end() || folder->isEmpty() || e->len == 0) continue;
      ShellEvent event;
      event.path = folder->last() + u'/' + QFile::decodeName(e->name);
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
