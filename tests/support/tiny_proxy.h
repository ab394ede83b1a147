#pragma once
// tinyproxy, a standard forwarding proxy, run for a test on 127.0.0.1 and a free port with a
// configuration of the test's own, for the life of the object. As proxies do, it looks names
// up itself (through the system), takes a request line's host over the Host header it is
// sent, and opens a tunnel (CONNECT) only to the ports its configuration allows, answering
// "403" for any other.

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "platform/http.h"

class TinyProxy {
 public:
  struct Options {
    QList<quint16> connectPorts;  // the ports a tunnel may go to; none listed: every port
    QString user;                 // with password: the Basic authentication it asks for
    QString password;
  };
  explicit TinyProxy(const Options& options = {});
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  bool running() const { return port_ != 0; }
  QString error() const { return error_; }  // why it is not running
  quint16 port() const { return port_; }
  // The request layer's settings for this proxy, with the user and password it asks for.
  platform::HttpProxy settings() const;
  // What it logged so far (one line a connection and request).
  QString log() const;

 private:
  bool start(quint16 port);

  Options options_;
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};
