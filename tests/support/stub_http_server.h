#pragma once
// A small HTTP/1.1 server for tests on 127.0.0.1 and a port the system chooses (or on
// another loopback address and port, and over https with a given identity). Every
// request is logged (with the body its Content-Length announces); answers are set per path (or by a handler) and can be an error status,
// a redirect, a large body, a body that stalls part-way or no answer at all. One request per
// connection ("Connection: close"); a header larger than 64 KB closes the connection.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <functional>

class QHostAddress;
class QTcpServer;
class QTcpSocket;
struct TlsIdentity;

class StubHttpServer : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray target;  // as sent: a path with query, or a full address when used as a proxy
    QByteArray path;    // the path alone
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;                       // Content-Length bytes after the header
  };
  struct Response {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool sendLength = true;      // a Content-Length header
    bool stall = false;          // never answer
    qint64 stallAfter = -1;      // send the headers and this many body bytes, then nothing
  };

  StubHttpServer();
  // Listens on `address` and `port` (0: one the system chooses); with `tls`, speaks https.
  StubHttpServer(const QHostAddress& address, quint16 port, const TlsIdentity* tls = nullptr);
  ~StubHttpServer() override;

  bool listening() const;
  quint16 port() const;
  // "http://127.0.0.1:<port>" + pathAndQuery.
  QUrl url(const QString& pathAndQuery = QString()) const;
  QString base() const;  // "http://127.0.0.1:<port>" (its scheme, address and port)

  void route(const QByteArray& path, const Response& response);
  void page(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html");
  void redirect(const QByteArray& path, const QByteArray& location, int status = 302);
  void status(const QByteArray& path, int code, const QByteArray& reason);
  // Replaces the routes: answers every request.
  std::function<Response(const Request&)> handler;

  QList<Request> requests;
  QList<QByteArray> targets() const;

 private:
  void onConnection();
  void onData(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const Request& request);

  QTcpServer* server_;
  QMap<QByteArray, Response> routes_;
  QMap<QTcpSocket*, QByteArray> pending_;
};
