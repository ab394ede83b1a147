#include "platform/folder_turn.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/steady_read.h"

namespace platform {

namespace {

// The folder as this process found it open: the key of its one open in the process (the
// folder's device and inode while it is open; nothing of it is kept on disk).
using FolderKey = std::pair<quint64, quint64>;

struct Holder {
  int fd = -1;  // the process's open of the folder, which holds the lock
  Qt::HANDLE thread = nullptr;
  int depth = 0;
};

QMutex& holdersMutex() {
  static QMutex mutex;
  return mutex;
}

QHash<FolderKey, Holder>& holders() {
  static QHash<FolderKey, Holder> table;
  return table;
}

}  // namespace

bool FolderTurn::take(const QString& folder, Wait wait, const std::function<void()>& waiting) {
  end();
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    // Nothing to lock: the save goes on as it can (it cannot list the folder either).
    if (fd >= 0) ::close(fd);
    return true;
  }
  const FolderKey key{quint64(status.st_dev), quint64(status.st_ino)};
  const Qt::HANDLE self = QThread::currentThreadId();
  FileWaits waits(folder);
  bool saidWaiting = false;
  for (;;) {
    {
      QMutexLocker lock(&holdersMutex());
      const auto held = holders().find(key);
      if (held != holders().end() && held->thread == self) {
        ++held->depth;
        ::close(fd);
        taken_ = true;
        folder_ = key;
        return true;
      }
      if (held == holders().end()) {
        int locked = -1;
        do locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        // A file system without locks gives the process's own turn alone.
        if (locked == 0 || errno != EWOULDBLOCK) {
          holders().insert(key, Holder{fd, self, 1});
          taken_ = true;
          folder_ = key;
          return true;
        }
      }
    }
    if (wait == Wait::Not) break;
    if (!saidWaiting && waiting) waiting();
    saidWaiting = true;
    if (!waits.wait(FileWait::Saving, kWriterPollMs)) break;
  }
  ::close(fd);
  return false;
}

void FolderTurn::end() {
  if (!taken_) return;
  taken_ = false;
  QMutexLocker lock(&holdersMutex());
  const auto held = holders().find(folder_);
  if (held == holders().end() || --held->depth > 0) return;
  // Closing the folder lets the lock go.
  ::close(held->fd);
  holders().erase(held);
}

}  // namespace platform
