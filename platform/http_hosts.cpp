/*
 * Keeps one process-wide pair of look-up functions, the system's until an install swaps both at
 * once.
 */
#include "platform/http_hosts.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <utility>

namespace platform {

namespace {

HostLookup systemLookup() {
  HostLookup lookup;
  lookup.resolve = [](const QString& name, QObject* context, HostLookup::Answer done) {
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo& info) {
      // A failed look-up reaches the caller as an empty list, with the error itself dropped.
      done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
  };
  lookup.machineAddresses = [] { return QNetworkInterface::allAddresses(); };
  return lookup;
}

HostLookup& current() {
  static HostLookup lookup = systemLookup();
  return lookup;
}

}  // namespace

const HostLookup& hostLookup() { return current(); }

HostLookup installHostLookup(HostLookup lookup) {
  const HostLookup system = systemLookup();
  // Calling an empty std::function throws, so gaps are filled before the swap.
  if (!lookup.resolve) lookup.resolve = system.resolve;
  if (!lookup.machineAddresses) lookup.machineAddresses = system.machineAddresses;
  // References from hostLookup() stay valid and now show the new functions; installing the
  // returned pair restores the old ones.
  return std::exchange(current(), std::move(lookup));
}

}  // namespace platform
