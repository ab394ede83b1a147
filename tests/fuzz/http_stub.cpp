/*
 * Listens on a free loopback port and answers from socket signals, so nothing is sent until the
 * event loop turns. setReply prepares the bytes beforehand, and a connection reads them only once
 * its request header is complete. A reply set before that moment is the one it gets.
 */
#include "http_stub.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <cstdlib>
#include <memory>

namespace fuzz {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  // Static, since QCoreApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

HttpStub::HttpStub() {
  ensureApplication();
  if (!server_.listen(QHostAddress::LocalHost, 0)) std::abort();
  connect(&server_, &QTcpServer::newConnection, this, &HttpStub::accept);
}

QString HttpStub::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void HttpStub::setReply(const QByteArray& input) {
  // The search covers the body too: an input starting "HTTP/1.1 200 OK" with "Location" anywhere
  // is wrapped as a body.
  const bool whole = input.startsWith("HTTP/1.") && !input.toLower().contains("location");
  if (whole) {
    reply_ = input;
    return;
  }
  reply_ = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(input.size()) + "\r\n\r\n" + input;
}

void HttpStub::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // What the client sent so far; answered once its header is complete.
    struct Request {
      QByteArray text;
      bool answered = false;
    };
    auto request = std::make_shared<Request>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      if (request->answered) return;
      request->text.append(socket->readAll());
      if (!request->text.contains("\r\n\r\n")) return;
      request->answered = true;
      socket->write(reply_);
      // Closes only after the queued reply is written out.
      socket->disconnectFromHost();
    });
  }
}

}  // namespace fuzz
