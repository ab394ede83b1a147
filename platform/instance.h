#pragma once
// One running instance per user and name. The first start takes a lock and listens on a
// local socket beside it; a later start finds the lock taken, asks the running instance
// over the socket to come to the front and waits, for a bounded time, for its answer.
//
// Both live in a folder private to the user: $XDG_RUNTIME_DIR when it is the user's own and
// private, else a per-user folder in the temporary folder ("vantor2-<uid>"), created 0700
// and used only when it is a real folder of this user's with no access for anybody else.
// So no other user can take the name, talk to the socket, or keep the program from
// starting. Without such a folder the guard stands aside and says why.
//
// A local socket's address holds at most 107 bytes, less than a folder's path may take. The
// guard keeps the folder open, and where the socket's path is too long it names the socket
// through the open folder ("/proc/self/fd/N/..."), which is short whatever the folder's
// length and reaches the same file, under the same folder's protection.
//
// The lock is a kernel lock on an open file: taking it is atomic, so two starts at the same
// moment cannot both become the running instance, and it ends with its process however
// that ends. What the lock file holds does not matter, so an empty or damaged one left
// behind is simply taken over.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

class FileLock;

class InstanceGuard : public QObject {
  Q_OBJECT
 public:
  enum class Role {
    First,      // this process is the running instance now
    Second,     // another instance runs; this process should end
    Unguarded,  // no private folder or no lock; run without the guard (see reason())
  };

  explicit InstanceGuard(const QString& name, QObject* parent = nullptr);
  ~InstanceGuard() override;  // stops listening and releases the lock

  // Decides the role. For a second start this blocks until the running instance answered
  // or `wait` has passed; answered() tells which.
  Role start(std::chrono::milliseconds wait = std::chrono::seconds(5));
  bool answered() const { return answered_; }
  // Why the guard stands aside (Role::Unguarded).
  QString reason() const { return reason_; }

  // The user's private folder for the lock and the socket; empty, with the reason in
  // *why, when there is none.
  static QString runtimeFolder(QString* why = nullptr);

  // Test seam: the user a private folder must belong to, in place of the process's own, so
  // that a test without root can meet a folder of "another user". Empty: the process's own.
  static void setFolderOwnerForTests(std::optional<uint> uid);

 signals:
  // In the running instance: another start asked for it to come to the front.
  void activationRequested();

 private:
  void onNewConnection();
  bool askRunningInstance(std::chrono::milliseconds wait);
  // The socket's path as the system takes it: the plain path where it fits, else through
  // the open folder.
  QString socketPath() const;

  QString name_;
  QString folder_;
  int folderFd_ = -1;  // the folder, open for the guard's life (see socketPath())
  QString reason_;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<QLocalServer> server_;
  bool answered_ = false;
};

}  // namespace platform
