#pragma once
// One running instance per user and name. The first start takes a lock file and listens on
// a local socket beside it; a later start finds the lock taken, asks the running instance
// over the socket to come to the front and waits, for a bounded time, for its answer.
//
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else Qt's private per-user
// fallback), so no other user can take the name or talk to the socket. Taking the lock is
// atomic: two starts at the same moment cannot both become the running instance. A lock
// left by a process that died is recognised and taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace platform {

class InstanceGuard : public QObject {
  Q_OBJECT
 public:
  enum class Role {
    First,      // this process is the running instance now
    Second,     // another instance runs; this process should end
    Unguarded,  // the lock could not be used at all; run without the guard
  };

  explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
  ~InstanceGuard() override;  // stops listening and releases the lock

  // Decides the role. For a second start this blocks until the running instance answered
  // or `wait` has passed; answered() tells which.
  Role start(std::chrono::milliseconds wait = std::chrono::seconds(5));
  bool answered() const { return answered_; }

  // The user's folder for the lock and the socket.
  static QString runtimeFolder();

 signals:
  // In the running instance: another start asked for it to come to the front.
  void activationRequested();

 private:
  void onNewConnection();
  bool askRunningInstance(std::chrono::milliseconds wait);

  QString name_;
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  bool answered_ = false;
};

}  // namespace platform
