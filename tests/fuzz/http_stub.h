#pragma once
// A web server on 127.0.0.1 for the targets that read replies through the HTTP layer: it
// answers every request, whatever it asks for, with the current input and closes the
// connection. An input that is a whole HTTP reply (it starts with "HTTP/1.") goes out as it
// stands, so the status line, the headers and the body framing are fuzzed too; anything
// else goes out as the body of a "200 OK". Replies that redirect are not sent as they are:
// a redirect makes the HTTP layer resolve the host it names, and a fuzz run asks no name
// server. Runs on the target's event loop; the target owns one QCoreApplication.

#include <QByteArray>
#include <QTcpServer>

namespace fuzz {

class HttpStub : public QObject {
 public:
  HttpStub();
  quint16 port() const { return server_.serverPort(); }
  // "http://127.0.0.1:<port>"
  QString address() const;
  // What every following request is answered with (see above).
  void setReply(const QByteArray& input);

 private:
  void accept();
  QTcpServer server_;
  QByteArray reply_;
};

// The one application object of a target that needs an event loop.
void ensureApplication();

}  // namespace fuzz
