#include "platform/held_files.h"

#include <QFile>
#include <QMetaObject>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/open_file.h"

namespace platform {

HeldFiles::HeldFiles(QObject* parent) : QObject(parent) {}

HeldFiles::~HeldFiles() {
  {
    std::lock_guard guard(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HeldFiles::watch(const QString& path) {
  {
    std::lock_guard guard(lock_);
    if (!paths_.insert(path).second) return;
    // Started with the first file: a list whose files are never held pays for no thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void HeldFiles::run() {
  std::unique_lock guard(lock_);
  for (;;) {
    changed_.wait(guard, [this] { return ending_ || !paths_.empty(); });
    if (ending_) return;
    const std::vector<QString> looked(paths_.begin(), paths_.end());
    guard.unlock();
    std::vector<QString> free;
    for (const QString& path : looked) {
      // Opened without waiting (this thread would wait in the open as well): refused for a
      // lease, the file is still held.
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (fd >= 0)
        ::close(fd);
      else if (heldByAnotherProgram(errno))
        continue;
      free.push_back(path);
    }
    guard.lock();
    for (const QString& path : free) {
      paths_.erase(path);
      QMetaObject::invokeMethod(
          this, [this, path] { emit letGo(path); }, Qt::QueuedConnection);
    }
    changed_.wait_for(guard, std::chrono::milliseconds(PollMs), [this] { return ending_; });
    if (ending_) return;
  }
}

}  // namespace platform
