#include "platform/instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace platform {

namespace {
// The request a starting process sends and the answer of the running instance.
constexpr char kRequest = '1';
constexpr char kAnswer = '2';
}  // namespace

InstanceGuard::InstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), name_(name), folder_(runtimeFolder()) {}

InstanceGuard::~InstanceGuard() {
  if (server_) server_->close();
  if (lock_) lock_->unlock();
}

QString InstanceGuard::runtimeFolder() {
  // Qt checks that the folder belongs to the user and is private (0700), and falls back to
  // a private per-user folder when XDG_RUNTIME_DIR is not set.
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/runtime-vantor");
  return dir;
}

InstanceGuard::Role InstanceGuard::start(std::chrono::milliseconds wait) {
  answered_ = false;
  if (!QDir().mkpath(folder_)) return Role::Unguarded;
  const QString base = folder_ + u'/' + name_;
  lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
  // A running instance may run for days: only a dead owner makes the lock stale, never age.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error != QLockFile::LockFailedError) return Role::Unguarded;
    answered_ = askRunningInstance(wait);
    return Role::Second;
  }

  // Holding the lock, a socket file left by a dead instance can safely go.
  const QString socketPath = base + QStringLiteral(".sock");
  QLocalServer::removeServer(socketPath);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
  // Without a listening socket the lock still keeps later starts out; they simply get no
  // answer, and this instance is not brought to the front.
  server_->listen(socketPath);
  return Role::First;
}

void InstanceGuard::onNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      const QByteArray data = socket->read(16);
      if (!data.contains(kRequest)) {
        socket->disconnectFromServer();
        return;
      }
      emit activationRequested();
      socket->write(QByteArray(1, kAnswer));
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

bool InstanceGuard::askRunningInstance(std::chrono::milliseconds wait) {
  const QString socketPath = folder_ + u'/' + name_ + QStringLiteral(".sock");
  QDeadlineTimer deadline(wait);
  QLocalSocket socket;
  // The running instance may have taken the lock a moment ago and not be listening yet.
  for (;;) {
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) break;
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  socket.write(QByteArray(1, kRequest));
  if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) return false;
  while (!deadline.hasExpired()) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
      return false;
    if (socket.read(16).contains(kAnswer)) return true;
  }
  return false;
}

}  // namespace platform
