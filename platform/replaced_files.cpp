#include "platform/replaced_files.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Only a write changes a file's size or modification time: putting another file in its place
// (and a FUSE file system hiding it under another name meanwhile) changes its status alone.
bool sameWrites(const FileState& a, const FileState& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

}  // namespace

ReplacedFiles::ReplacedFiles(std::function<void()> changed) : changed_(std::move(changed)) {}

ReplacedFiles::~ReplacedFiles() {
  {
    std::lock_guard guard(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

qint64 ReplacedFiles::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ReplacedFiles::Id ReplacedFiles::watch(int handle, const FileState& state) {
  const int own = handle >= 0 ? ::fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1;
  if (own < 0) return 0;
  std::lock_guard guard(lock_);
  // Too many: the oldest whose file nobody wrote since makes way (it ends, reported so).
  if (int(watches_.size()) >= MaxWatches) {
    const auto unchanged = std::find_if(watches_.begin(), watches_.end(), [](const Watch& w) {
      return sameWrites(w.seen, w.takenState) && !w.reported;
    });
    if (unchanged != watches_.end()) {
      reports_.push_back({unchanged->id, OpenedFile(), true});
      watches_.erase(unchanged);
    }
  }
  Watch w;
  w.id = next_++;
  w.file = OpenedFile(own);
  w.replacedState = w.takenState = w.seen = state;
  w.seenAtMs = nowMs();
  watches_.push_back(std::move(w));
  // Started with the first watch: a program whose leases see every writer pays for no thread.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  wake_.notify_all();
  return watches_.back().id;
}

std::vector<ReplacedFiles::Report> ReplacedFiles::takeReports() {
  std::lock_guard guard(lock_);
  return std::exchange(reports_, {});
}

void ReplacedFiles::taken(Id id, const FileState& state) {
  std::lock_guard guard(lock_);
  for (Watch& w : watches_)
    if (w.id == id) {
      w.takenState = state;
      w.reported = false;
    }
}

ReplacedFiles::Look ReplacedFiles::look(Id id) const {
  std::lock_guard guard(lock_);
  for (const Watch& w : watches_)
    if (w.id == id)
      return {true, !sameWrites(w.seen, w.replacedState), !sameWrites(w.seen, w.takenState),
              nowMs() - w.seenAtMs >= QuietMs && w.seen.settled()};
  return {};
}

int ReplacedFiles::running() const {
  std::lock_guard guard(lock_);
  return int(watches_.size());
}

void ReplacedFiles::run() {
  std::unique_lock guard(lock_);
  while (!ending_) {
    bool told = false;
    const qint64 now = nowMs();
    for (auto it = watches_.begin(); it != watches_.end();) {
      Watch& w = *it;
      const FileState state = w.file.state();
      // Its file system was taken away (unmounted): nothing written there can be read any more.
      if (state.size < 0) {
        reports_.push_back({w.id, OpenedFile(), true});
        told = true;
        it = watches_.erase(it);
        continue;
      }
      if (!sameWrites(state, w.seen)) {
        w.seen = state;
        w.seenAtMs = now;
        w.reported = false;
      }
      const bool differs = !sameWrites(w.seen, w.takenState);
      if (differs && !w.reported && now - w.seenAtMs >= QuietMs) {
        const int own = ::fcntl(w.file.handle(), F_DUPFD_CLOEXEC, 0);
        if (own >= 0) {
          reports_.push_back({w.id, OpenedFile(own), false});
          w.reported = true;
          told = true;
        }
      }
      ++it;
    }
    if (told && changed_) {
      guard.unlock();
      changed_();
      guard.lock();
    }
    if (watches_.empty())
      wake_.wait(guard, [this] { return ending_ || !watches_.empty(); });
    else
      wake_.wait_for(guard, std::chrono::milliseconds(PollMs), [this] { return ending_; });
  }
}

}  // namespace platform
