/*
 * Replaces the process-wide host look-up with one that reads answers_, and puts the saved one back
 * at the end.
 */
#include "scripted_hosts.h"

#include <QTimer>

ScriptedHosts::ScriptedHosts() {
  platform::HostLookup lookup;
  lookup.resolve = [this](const QString& name, QObject* context, platform::HostLookup::Answer done) {
    // The answer is picked when asked, not when delivered, so answers follow the order of the
    // requests.
    const QList<QHostAddress> addresses = lookUp(name);
    // From the event loop, as the system's resolver answers.
    QTimer::singleShot(0, context, [done = std::move(done), addresses] { done(addresses); });
  };
  lookup.machineAddresses = [this] { return machine; };
  saved_ = platform::installHostLookup(std::move(lookup));
}

ScriptedHosts::~ScriptedHosts() { platform::installHostLookup(saved_); }

void ScriptedHosts::answer(const QString& name, const QList<QStringList>& answers) {
  // Lower-case keys make look-ups ignore case; a new script replaces the old one.
  QList<QList<QHostAddress>>& list = answers_[name.toLower()];
  list.clear();
  for (const QStringList& answer : answers) {
    QList<QHostAddress> addresses;
    for (const QString& address : answer) addresses.append(QHostAddress(address));
    list.append(addresses);
  }
}

QList<QHostAddress> ScriptedHosts::lookUp(const QString& name) {
  asked.append(name);
  QList<QList<QHostAddress>>& list = answers_[name.toLower()];
  if (list.isEmpty()) return {};
  // With answers A and B, look-ups give A, B, B.
  return list.size() > 1 ? list.takeFirst() : list.first();
}
