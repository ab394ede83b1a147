#include "platform/instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace platform {

namespace {
// The request a starting process sends and the answer of the running instance.
constexpr char kRequest = '1';
constexpr char kAnswer = '2';

std::optional<uint>& folderOwnerForTests() {
  static std::optional<uint> uid;
  return uid;
}

// Why `folder` may not serve as the user's private folder; empty when it may. A symbolic
// link, another owner or any access for group or others make it unusable: whoever could
// create or enter it could take the name or answer in the program's place.
QString privateFolderProblem(const QString& folder) {
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
    return QStringLiteral("%1 cannot be used: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
  if (st.st_uid != folderOwnerForTests().value_or(::geteuid()))
    return QStringLiteral("%1 belongs to another user").arg(folder);
  if ((st.st_mode & 077) != 0) return QStringLiteral("%1 is open to other users").arg(folder);
  return QString();
}

}  // namespace

InstanceGuard::InstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {
  folder_ = runtimeFolder(&reason_);
}

InstanceGuard::~InstanceGuard() {
  // The socket may be named through the open folder: it goes before the folder is closed.
  if (server_) server_->close();
  server_.reset();
  lock_.reset();
  if (folderFd_ >= 0) ::close(folderFd_);
}

void InstanceGuard::setFolderOwnerForTests(std::optional<uint> uid) { folderOwnerForTests() = uid; }

QString InstanceGuard::runtimeFolder(QString* why) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString problem = runtime.isEmpty() ? QStringLiteral("XDG_RUNTIME_DIR is not set")
                    : !QDir::isAbsolutePath(runtime) ? QStringLiteral("XDG_RUNTIME_DIR is not an absolute path")
                                                      : privateFolderProblem(runtime);
  if (problem.isEmpty()) return runtime;
  // A per-user name, so that another user cannot take ours by creating it first; mkdir is
  // atomic, and whatever stands there afterwards is checked before it is trusted.
  const QString fallback = QDir::tempPath() + QStringLiteral("/vantor2-%1").arg(::geteuid());
  if (::mkdir(QFile::encodeName(fallback).constData(), 0700) != 0 && errno != EEXIST) {
    if (why) *why = problem + QStringLiteral("; ") + QStringLiteral("%1 cannot be created").arg(fallback);
    return QString();
  }
  const QString fallbackProblem = privateFolderProblem(fallback);
  if (fallbackProblem.isEmpty()) return fallback;
  if (why) *why = problem + QStringLiteral("; ") + fallbackProblem;
  return QString();
}

InstanceGuard::Role InstanceGuard::start(std::chrono::milliseconds wait) {
  answered_ = false;
  if (folder_.isEmpty()) return Role::Unguarded;
  if (folderFd_ < 0) {
    folderFd_ = ::open(QFile::encodeName(folder_).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0) {
      reason_ = QStringLiteral("%1 cannot be opened: %2").arg(folder_, QString::fromLocal8Bit(std::strerror(errno)));
      return Role::Unguarded;
    }
  }
  const QString base = folder_ + u'/' + name_;
  lock_ = std::make_unique<FileLock>(base + QStringLiteral(".lock"));
  FileLock::Result taken = lock_->lock(std::chrono::milliseconds(0));
  if (taken == FileLock::Result::CannotOpen) {
    // Only this user can create files here, so an unusable lock file is a leftover of
    // ours (damaged, wrong mode): replace it.
    QFile::remove(base + QStringLiteral(".lock"));
    QFile::remove(base + QStringLiteral(".lock.queue"));
    taken = lock_->lock(std::chrono::milliseconds(0));
  }
  if (taken == FileLock::Result::CannotOpen) {
    reason_ = lock_->errorString();
    lock_.reset();
    return Role::Unguarded;
  }
  if (taken == FileLock::Result::Busy) {
    lock_.reset();
    answered_ = askRunningInstance(wait);
    return Role::Second;
  }

  // Holding the lock, a socket file left by a dead instance can safely go.
  const QString socketPath = this->socketPath();
  QLocalServer::removeServer(socketPath);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
  // Without a listening socket later starts get no answer and go on on their own.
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

QString InstanceGuard::socketPath() const {
  const QString plain = folder_ + u'/' + name_ + QStringLiteral(".sock");
  // Room for the ending zero, and for the leading one of an abstract address, which the
  // local socket classes reserve in either case.
  if (size_t(QFile::encodeName(plain).size()) + 2 <= sizeof(sockaddr_un::sun_path)) return plain;
  return QStringLiteral("/proc/self/fd/%1/%2.sock").arg(folderFd_).arg(name_);
}

bool InstanceGuard::askRunningInstance(std::chrono::milliseconds wait) {
  const QString socketPath = this->socketPath();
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
