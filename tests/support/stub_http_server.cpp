/*
 * A small HTTP or HTTPS server for tests, driven by Qt signals, so it needs a running event loop.
 * Each connection collects its bytes in pending_ until the headers and the announced body are
 * there; then the request is recorded in `requests` and answered by the handler if one is set,
 * else by the route for its path, else with 404. One connection serves one request.
 */
#include "stub_http_server.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include "tls_identity.h"

namespace {
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;
}

// Port 0 lets the system choose a free port; port(), base() and url() tell which one it became.
StubHttpServer::StubHttpServer() : StubHttpServer(QHostAddress(QHostAddress::LocalHost), 0) {}

StubHttpServer::StubHttpServer(const QHostAddress& address, quint16 port, const TlsIdentity* tls) {
  if (tls) {
    auto* secure = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(tls->certificate);
    configuration.setPrivateKey(tls->key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    secure->setSslConfiguration(configuration);
    server_ = secure;
    // Handed over once its handshake is done, not when the connection is made.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &StubHttpServer::onConnection);
  } else {
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &StubHttpServer::onConnection);
  }
  // A failure to listen is not reported here; listening() tells.
  server_->listen(address, port);
}

StubHttpServer::~StubHttpServer() = default;

bool StubHttpServer::listening() const { return server_->isListening(); }
quint16 StubHttpServer::port() const { return server_->serverPort(); }
QString StubHttpServer::base() const {
  const bool secure = qobject_cast<QSslServer*>(server_) != nullptr;
  return QStringLiteral("%1://%2:%3").arg(secure ? QStringLiteral("https") : QStringLiteral("http"),
                                         server_->serverAddress().toString())
      .arg(port());
}
QUrl StubHttpServer::url(const QString& pathAndQuery) const { return QUrl(base() + pathAndQuery); }

// Routes are looked up by the path without its query, and a second route for a path replaces the
// first.
void StubHttpServer::route(const QByteArray& path, const Response& response) { routes_[path] = response; }

void StubHttpServer::page(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
  Response r;
  r.body = body;
  if (!contentType.isEmpty()) r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
  route(path, r);
}

void StubHttpServer::redirect(const QByteArray& path, const QByteArray& location, int code) {
  Response r;
  r.status = code;
  r.reason = "Found";
  r.headers.append(qMakePair(QByteArray("Location"), location));
  route(path, r);
}

void StubHttpServer::status(const QByteArray& path, int code, const QByteArray& reason) {
  Response r;
  r.status = code;
  r.reason = reason;
  r.body = reason;
  r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
  route(path, r);
}

QList<QByteArray> StubHttpServer::targets() const {
  QList<QByteArray> out;
  for (const Request& r : requests) out.append(r.target);
  return out;
}

void StubHttpServer::onConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(this);
    pending_[socket] = QByteArray();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      pending_.remove(socket);
      socket->deleteLater();
    });
    // An https connection is handed over once its handshake is done, when its request may
    // already be waiting.
    if (socket->bytesAvailable() > 0) onData(socket);
  }
}

void StubHttpServer::onData(QTcpSocket* socket) {
  // Bytes that come after the request was taken find no entry and stay unread.
  if (!pending_.contains(socket)) return;
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    if (buffer.size() > kMaxHeaderBytes) socket->disconnectFromHost();
    return;
  }
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  const QUrl asUrl(QString::fromLatin1(request.target));
  request.path = asUrl.path(QUrl::FullyEncoded).toLatin1();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    // Names are stored in lower case, which the content-length lookup below relies on; of repeated
    // headers the last one counts.
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  // A missing or unreadable length counts as 0, and one above the cap is cut to it. With `end` at
  // 100 and a length of 20, the request is complete at 124 bytes.
  const qint64 length = qBound<qint64>(0, request.headers.value("content-length").toLongLong(), kMaxBodyBytes);
  if (buffer.size() - (end + 4) < length) return;  // the rest of the body is still coming
  request.body = buffer.mid(end + 4, length);
  // This ends the life of `buffer`, a reference into pending_, so the body has to be copied out
  // before it.
  pending_.remove(socket);
  requests.append(request);
  answer(socket, request);
}

void StubHttpServer::answer(QTcpSocket* socket, const Request& request) {
  Response r;
  if (handler) {
    r = handler(request);
  } else if (routes_.contains(request.path)) {
    r = routes_.value(request.path);
  } else {
    r.status = 404;
    r.reason = "Not Found";
    r.body = "Not Found";
  }
  // The request is already recorded; the client gets no byte and the connection is left open.
  if (r.stall) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
  for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
  if (r.sendLength) head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  // The length sent above is that of the whole body: of 1000 bytes with stallAfter 100, the client
  // gets 100 and waits for 900 more. With 0 it gets the headers alone.
  if (r.stallAfter >= 0) {
    socket->write(r.body.left(r.stallAfter));
    return;
  }
  socket->write(r.body);
  // Closes once the buffered bytes are written, which marks the end of the body for a response
  // sent without a length.
  socket->disconnectFromHost();
}
