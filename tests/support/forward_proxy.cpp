/*
 * Gathers each client's bytes until its request head is whole, then picks a target address, logs
 * the request and joins the client to an upstream socket through signals, so it needs a running
 * event loop. A client has an entry in pending_ only while its head is incomplete; after that the
 * relay set up in forward() reads its input. The upstream socket is a child of its client and goes
 * with it.
 */
#include "forward_proxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

namespace {

// Bound on a head without its end: once more than 65536 bytes are buffered and no blank line was
// found, the client is disconnected unanswered.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QString endpoint(const QHostAddress& address, quint16 port) {
  return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

bool reachable(const QHostAddress& address) { return address.isLoopback(); }

void answer(QTcpSocket* client, const QByteArray& status) {
  client->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  client->disconnectFromHost();
}

}  // namespace

ForwardProxy::ForwardProxy(LookUp lookUp) : lookUp_(std::move(lookUp)), server_(new QTcpServer(this)) {
  // Port 0 lets the system pick a free port, which port() can tell only after this call.
  server_->listen(QHostAddress::LocalHost, 0);
  connect(server_, &QTcpServer::newConnection, this, &ForwardProxy::onConnection);
}

ForwardProxy::~ForwardProxy() = default;

quint16 ForwardProxy::port() const { return server_->serverPort(); }

platform::HttpProxy ForwardProxy::settings() const {
  platform::HttpProxy proxy;
  proxy.use = true;
  proxy.host = QStringLiteral("127.0.0.1");
  proxy.port = port();
  return proxy;
}

void ForwardProxy::route(const QHostAddress& address, quint16 port, quint16 localPort) {
  routes_.insert(endpoint(address, port), localPort);
}

void ForwardProxy::onConnection() {
  while (QTcpSocket* client = server_->nextPendingConnection()) {
    client->setParent(this);
    pending_.insert(client, QByteArray());
    connect(client, &QTcpSocket::readyRead, this, [this, client] { onData(client); });
    connect(client, &QTcpSocket::disconnected, this, [this, client] {
      pending_.remove(client);
      client->deleteLater();
    });
  }
}

void ForwardProxy::onData(QTcpSocket* client) {
  if (!pending_.contains(client)) return;  // forwarding: the pipe reads it
  QByteArray& buffer = pending_[client];
  buffer += client->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    if (buffer.size() > kMaxHeaderBytes) client->disconnectFromHost();
    return;
  }
  const QByteArray head = buffer.left(end);
  const QByteArray rest = buffer.mid(end + 4);
  // head and rest are copies taken first, since buffer refers into pending_ and ends with this
  // removal. The removal must also come before forwarding, so that this handler leaves later bytes
  // to the relay.
  pending_.remove(client);
  forward(client, head, rest);
}

void ForwardProxy::forward(QTcpSocket* client, const QByteArray& head, const QByteArray& rest) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  Request logged;
  logged.method = first.value(0);
  logged.target = first.value(1);
  QByteArray headers;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
    if (name == "host") logged.host = line.mid(line.indexOf(':') + 1).trimmed();
    if (name.startsWith("proxy-") || name == "connection" || name == "keep-alive" || name == "host") continue;
    headers += line + "\r\n";
  }
  const bool tunnel = logged.method == "CONNECT";
  QString host;
  quint16 port = 0;
  QByteArray origin;
  if (tunnel) {
    // The leading slashes make the target parse as an authority: "example.com:443" gives host
    // example.com and port 443. A missing port is told as -1, which becomes 0 below.
    const QUrl authority(QStringLiteral("//") + QString::fromLatin1(logged.target));
    host = authority.host();
    port = quint16(qMax(0, authority.port()));
    // A CONNECT without a port names no place to go.
    if (port == 0) {
      requests.append(logged);
      return answer(client, "400 Bad Request");
    }
  } else {
    const QUrl url(QString::fromLatin1(logged.target));
    host = url.host();
    port = quint16(url.port(80));
    origin = url.path(QUrl::FullyEncoded).toLatin1();
    if (origin.isEmpty()) origin = "/";
    if (url.hasQuery()) origin += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // The request line names the server: the Host header the client sent is not passed on.
    headers = "Host: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n" + headers;
  }
  if (tunnel && !connectPorts.isEmpty() && !connectPorts.contains(port)) {
    requests.append(logged);
    return answer(client, "403 Forbidden");
  }
  QHostAddress literal;
  const QList<QHostAddress> candidates = literal.setAddress(host) ? QList<QHostAddress>{literal} : lookUp_(host);
  // As standard proxies do, the addresses of a name are tried in turn until one answers.
  QHostAddress address, connectTo;
  quint16 connectPort = port;
  for (const QHostAddress& candidate : candidates) {
    const bool routed = routes_.contains(endpoint(candidate, port));
    const QHostAddress to = routed ? QHostAddress(QHostAddress::LocalHost) : candidate;
    if (!reachable(to)) continue;
    address = candidate;
    connectTo = to;
    connectPort = routed ? routes_.value(endpoint(candidate, port)) : port;
    break;
  }
  const qsizetype index = requests.size();
  requests.append(logged);
  if (address.isNull() || port == 0) return answer(client, "502 Bad Gateway");
  requests[index].reached = endpoint(address, port);

  auto* upstream = new QTcpSocket(client);
  // Holds the bytes to send once the upstream is connected: what followed the head, the rewritten
  // head before it for a plain request, and whatever the client sends meanwhile.
  auto waiting = std::make_shared<QByteArray>(rest);
  // Asking the upstream to close marks the end of its answer: its disconnect is what closes the
  // client below.
  if (!tunnel) *waiting = logged.method + ' ' + origin + " HTTP/1.1\r\n" + headers + "Connection: close\r\n\r\n" + rest;
  connect(client, &QTcpSocket::readyRead, upstream, [client, upstream, waiting] {
    if (upstream->state() == QAbstractSocket::ConnectedState)
      upstream->write(client->readAll());
    else
      *waiting += client->readAll();
  });
  auto connected = std::make_shared<bool>(false);
  connect(upstream, &QTcpSocket::connected, client, [client, upstream, waiting, tunnel, connected] {
    *connected = true;
    // The 200 goes out before any upstream byte can be relayed, as the client takes what follows
    // it for tunnel data.
    if (tunnel) client->write("HTTP/1.1 200 Connection established\r\n\r\n");
    upstream->write(*waiting);
    waiting->clear();
  });
  connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
  connect(upstream, &QTcpSocket::disconnected, client, [client, upstream] {
    client->write(upstream->readAll());
    client->disconnectFromHost();
  });
  // Once connected, answer bytes may already be on their way, so a 502 is written only for a
  // failed connection attempt.
  connect(upstream, &QTcpSocket::errorOccurred, client, [client, connected](QAbstractSocket::SocketError) {
    if (!*connected) answer(client, "502 Bad Gateway");
  });
  connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
  upstream->connectToHost(connectTo, connectPort);
}
