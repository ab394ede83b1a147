/*
 * Writes a configuration, starts the proxy as a child process and polls its port until a
 * connection is accepted. Only then is port_ set, and running() and settings() rest on it. A
 * failed try leaves port_ at 0 and its reason in error_, which a later success clears. The tries
 * share one temporary folder for the configuration and the output that log() joins.
 */
#include "tiny_proxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "event_wait.h"

namespace {

const QString kProgram = QStringLiteral("/usr/bin/tinyproxy");

// A port nobody listens on at the moment of asking.
quint16 freePort() {
  // The probe stops listening when it goes out of scope, which frees the port for the proxy to
  // bind.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

bool accepts(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(1000);
}

}  // namespace

TinyProxy::TinyProxy(const Options& options) : options_(options) {
  if (!QFileInfo(kProgram).isExecutable()) {
    error_ = QStringLiteral("%1 is missing (scripts/setup.sh installs tinyproxy-bin)").arg(kProgram);
    return;
  }
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder for its configuration");
    return;
  }
  // Another program may take the chosen port before the proxy listens on it: then it ends at
  // once, and another port is tried.
  for (int attempt = 0; attempt < 10 && !running(); ++attempt) start(freePort());
}

TinyProxy::~TinyProxy() {
  if (process_.state() == QProcess::NotRunning) return;
  // Waiting here lets the proxy end before the members go, among them the folder holding its
  // files.
  process_.kill();
  process_.waitForFinished(kEventCeilingMs);
}

bool TinyProxy::start(quint16 port) {
  const QString config = dir_.filePath(QStringLiteral("tinyproxy.conf"));
  const QString logFile = dir_.filePath(QStringLiteral("tinyproxy.log"));
  QByteArray text = "Port " + QByteArray::number(port) + "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\n" +
                    "LogLevel Info\nLogFile \"" + logFile.toUtf8() + "\"\n";
  for (const quint16 allowed : options_.connectPorts) text += "ConnectPort " + QByteArray::number(allowed) + '\n';
  if (!options_.user.isEmpty()) text += "BasicAuth " + options_.user.toUtf8() + ' ' + options_.password.toUtf8() + '\n';
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
    error_ = QStringLiteral("its configuration could not be written");
    return false;
  }
  // Closing flushes the buffered text to disk, which must happen before the child process reads
  // the file.
  file.close();
  // Error output joins standard output in one file, so messages printed there also reach log().
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(dir_.filePath(QStringLiteral("tinyproxy.out")));
  // With -d tinyproxy stays in the foreground, so process_ is the proxy itself and can be killed
  // through it.
  process_.start(kProgram, {QStringLiteral("-d"), QStringLiteral("-c"), config});
  if (!process_.waitForStarted(kEventCeilingMs)) {
    error_ = QStringLiteral("it did not start: %1").arg(process_.errorString());
    return false;
  }
  const QDeadlineTimer deadline(kEventCeilingMs);
  while (!deadline.hasExpired()) {
    if (process_.state() == QProcess::NotRunning) {
      error_ = QStringLiteral("it ended at once: %1").arg(log());
      return false;
    }
    if (accepts(port)) {
      port_ = port;
      error_.clear();
      return true;
    }
    QThread::msleep(20);
  }
  error_ = QStringLiteral("it did not listen on port %1").arg(port);
  // QProcess refuses to start while its process is still running, so this one has to be gone
  // before the next try.
  process_.kill();
  process_.waitForFinished(kEventCeilingMs);
  return false;
}

// Of use only once running() is true: until then the port is 0 although use is set.
platform::HttpProxy TinyProxy::settings() const {
  platform::HttpProxy proxy;
  proxy.use = true;
  proxy.host = QStringLiteral("127.0.0.1");
  proxy.port = port_;
  proxy.user = options_.user;
  proxy.password = options_.password;
  return proxy;
}

QString TinyProxy::log() const {
  QString out;
  for (const char* name : {"tinyproxy.out", "tinyproxy.log"}) {
    QFile file(dir_.filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::ReadOnly)) out += QString::fromUtf8(file.readAll());
  }
  return out;
}
