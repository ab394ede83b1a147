#pragma once
// Files that another program holds with a lease, waited for off the window's thread. The
// window's thread never waits for such a program (open_file.h): it shows the file as busy and
// hands it here; a thread of this object's own looks at every file handed over, now and then,
// until it can be opened, and tells the object's thread so (letGo). A file that is gone
// meanwhile, or no longer a regular file, is let go of as well: whoever shows it looks again.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

class HeldFiles final : public QObject {
  Q_OBJECT

 public:
  explicit HeldFiles(QObject* parent = nullptr);
  // Ends the looks at once; nothing more is told.
  ~HeldFiles() override;
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;

  // Looks at `path` until it can be opened (for reading), then emits letGo(path) once.
  void watch(const QString& path);

  // The pause between two looks at the files held.
  static constexpr int PollMs = 50;

 signals:
  // `path` can be opened now (or is gone): emitted on the object's thread.
  void letGo(const QString& path);

 private:
  void run();

  std::mutex lock_;
  std::condition_variable changed_;
  std::set<QString> paths_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace platform
