#pragma once
// Where the request layer learns what a host name stands for and which addresses are this
// machine's own. The program asks the system: its resolver and its network interfaces. A
// test installs answers of its own, such as a name that answers one address to the first
// look-up and another to the next, or a machine with addresses the test machine lacks.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

class QObject;

namespace platform {

struct HostLookup {
  using Answer = std::function<void(const QList<QHostAddress>& addresses)>;
  // Looks `name` up and calls `done` from the event loop with its addresses, none when it
  // does not resolve; never once `context` is destroyed, which is how a look-up is dropped.
  std::function<void(const QString& name, QObject* context, Answer done)> resolve;
  // Every address of this machine's own network interfaces.
  std::function<QList<QHostAddress>()> machineAddresses;
};

// The look-up the request layer uses: the system's, unless another was installed.
const HostLookup& hostLookup();
// Installs `lookup` (a member left empty is the system's) and gives back the one it replaces.
HostLookup installHostLookup(HostLookup lookup);

}  // namespace platform
