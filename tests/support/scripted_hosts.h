#pragma once
// Answers the request layer's host look-ups from a script, for the life of the object. A
// name gives the next of its answers at each look-up (the last one again once they run
// out), so it can answer one address to the check and another to a second look-up; a name
// without answers does not resolve. This machine's own interface addresses are `machine`.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/http_hosts.h"

class ScriptedHosts {
 public:
  ScriptedHosts();
  ~ScriptedHosts();
  ScriptedHosts(const ScriptedHosts&) = delete;
  ScriptedHosts& operator=(const ScriptedHosts&) = delete;

  // The answers of `name`, one list of addresses per look-up, e.g. {{"203.0.113.5"}, {"127.0.0.1"}}.
  void answer(const QString& name, const QList<QStringList>& answers);
  // The next answer for `name`, as a look-up of anyone else (a test proxy) gets it.
  QList<QHostAddress> lookUp(const QString& name);

  QStringList asked;  // every name looked up, in order
  QList<QHostAddress> machine = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};

 private:
  platform::HostLookup saved_;
  QHash<QString, QList<QList<QHostAddress>>> answers_;
};
