#pragma once
// A forwarding HTTP proxy for tests on 127.0.0.1 and a port the system chooses. It takes
// requests in absolute form ("GET http://host:port/path") and tunnels ("CONNECT host:port"),
// looks a name up itself, through the look-up it was given, and tries its addresses in turn,
// connecting to the first it can reach. As standard proxies do, it sends a request on with the Host header of its
// request line, whatever Host header it was sent, and opens tunnels only to the ports it
// allows, answering "403 Forbidden" for any other. The test machine reaches only its own
// loopback addresses: another address is reached through a route to a local server that
// stands in for it; when none can be reached the answer is "502 Bad Gateway". Every request is
// logged with where it went.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/http.h"

class QTcpServer;
class QTcpSocket;

class ForwardProxy : public QObject {
  Q_OBJECT
 public:
  using LookUp = std::function<QList<QHostAddress>(const QString& name)>;
  explicit ForwardProxy(LookUp lookUp);
  ~ForwardProxy() override;

  quint16 port() const;
  // The request layer's settings for this proxy.
  platform::HttpProxy settings() const;
  // Stands the local server on 127.0.0.1:`localPort` in for `address`:`port`.
  void route(const QHostAddress& address, quint16 port, quint16 localPort);

  // The ports a tunnel may go to; none listed: every port.
  QList<quint16> connectPorts;

  struct Request {
    QByteArray method;
    QByteArray target;  // as asked: an absolute address, or host:port for a tunnel
    QByteArray host;    // the Host header it was sent
    QString reached;    // the address and port it went to ("203.0.113.5:80"), empty when none
  };
  QList<Request> requests;

 private:
  void onConnection();
  void onData(QTcpSocket* client);
  void forward(QTcpSocket* client, const QByteArray& head, const QByteArray& rest);

  LookUp lookUp_;
  QTcpServer* server_;
  QHash<QString, quint16> routes_;
  QHash<QTcpSocket*, QByteArray> pending_;  // clients whose request head is still coming
};
