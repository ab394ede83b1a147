#include "platform/http_hop.h"

#include <algorithm>

namespace platform {

namespace {

using C = AddressClass;

int webPort(const QUrl& url) { return url.scheme().toLower() == u"https" ? 443 : 80; }
int effectivePort(const QUrl& url) { return url.port(webPort(url)); }

// The address without its interface scope and an IPv4-mapped one as IPv4: the spelling in
// which two forms of one address compare equal.
QHostAddress plain(const QHostAddress& address) {
  QHostAddress out(address);
  out.setScopeId(QString());
  bool mapped = false;
  const quint32 v4 = out.toIPv4Address(&mapped);
  if (mapped && out.protocol() == QAbstractSocket::IPv6Protocol) return QHostAddress(v4);
  return out;
}

bool holds(const QList<QHostAddress>& addresses, const QHostAddress& address) {
  const QHostAddress wanted = plain(address);
  return std::any_of(addresses.begin(), addresses.end(), [&](const QHostAddress& a) { return plain(a) == wanted; });
}

C v4Class(quint32 v4) {
  const auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
  if (in(0x7F000000, 8) || in(0x00000000, 8)) return C::Loopback;  // 127/8, "this host" 0/8
  if (in(0xA9FE0000, 16) || in(0xE0000000, 4) || v4 == 0xFFFFFFFFu) return C::LinkLocal;
  if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10))
    return C::Private;  // 10/8, 172.16/12, 192.168/16, shared 100.64/10
  return C::Public;
}

quint32 v4At(const Q_IPV6ADDR& v6, int at) {
  return quint32(v6[at]) << 24 | quint32(v6[at + 1]) << 16 | quint32(v6[at + 2]) << 8 | quint32(v6[at + 3]);
}

bool zeros(const Q_IPV6ADDR& v6, int from, int to) {
  for (int i = from; i < to; ++i)
    if (v6[i]) return false;
  return true;
}

// The IPv4 addresses an IPv6 address carries to a gateway or a dual-stack socket.
QList<quint32> carriedV4(const Q_IPV6ADDR& v6) {
  const auto starts = [&v6](std::initializer_list<quint8> prefix) {
    return std::equal(prefix.begin(), prefix.end(), v6.c);
  };
  if (zeros(v6, 0, 12)) return {v4At(v6, 12)};                                   // ::a.b.c.d
  if (zeros(v6, 0, 10) && v6[10] == 0xFF && v6[11] == 0xFF) return {v4At(v6, 12)};  // ::ffff:a.b.c.d
  if (zeros(v6, 0, 8) && v6[8] == 0xFF && v6[9] == 0xFF && zeros(v6, 10, 12))
    return {v4At(v6, 12)};                                                       // ::ffff:0:a.b.c.d
  if (starts({0x00, 0x64, 0xFF, 0x9B})) return {v4At(v6, 12)};                   // NAT64 64:ff9b::/96 and /48
  if (starts({0x20, 0x02})) return {v4At(v6, 2)};                                // 6to4 2002::/16
  if (starts({0x20, 0x01, 0x00, 0x00})) return {v4At(v6, 4), ~v4At(v6, 12)};    // Teredo: server, client
  return {};
}

C v6Class(const QHostAddress& address) {
  if (address.isLoopback()) return C::Loopback;
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  if ((v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) || v6[0] == 0xFF) return C::LinkLocal;  // fe80::/10, multicast
  if ((v6[0] & 0xFE) == 0xFC || (v6[0] == 0xFE && (v6[1] & 0xC0) == 0xC0))
    return C::Private;  // unique local fc00::/7, old site-local fec0::/10
  if (v6[0] == 0x00 && v6[1] == 0x64 && v6[2] == 0xFF && v6[3] == 0x9B && v6[4] == 0x00 && v6[5] == 0x01)
    return C::Private;  // the local network's own NAT64 prefix 64:ff9b:1::/48
  return C::Public;
}

// The site counts as its most public address: which of them the connection reached is not
// known here, and a more private class would let more through. A hop's target counts as its
// most private one, any of which the connection may reach.
C hostClass(const HopHost& host, bool mostPrivate, const QList<QHostAddress>& machine) {
  if (host.proxied || host.addresses.isEmpty()) return C::Public;
  C out = mostPrivate ? C::Public : C::Loopback;
  for (const QHostAddress& address : host.addresses) {
    const C c = addressClass(address, machine);
    out = mostPrivate ? std::max(out, c) : std::min(out, c);
  }
  return out;
}

bool onThisMachine(const HopHost& host, const QList<QHostAddress>& machine) {
  return std::any_of(host.addresses.begin(), host.addresses.end(),
                     [&](const QHostAddress& a) { return addressClass(a, machine) == C::Loopback; });
}

// One host, as far as the rule can tell: the same name, a shared address, or this machine
// under any of its addresses.
bool sameHost(const HopHost& a, const HopHost& b, const QList<QHostAddress>& machine) {
  if (a.url.host().compare(b.url.host(), Qt::CaseInsensitive) == 0) return true;
  if (onThisMachine(a, machine) && onThisMachine(b, machine)) return true;
  return std::any_of(a.addresses.begin(), a.addresses.end(),
                     [&](const QHostAddress& address) { return holds(b.addresses, address); });
}

}  // namespace

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool isAllowedRedirect(const QUrl& from, const QUrl& to) {
  if (!isWebAddress(to)) return false;
  return from.scheme().toLower() != u"https" || to.scheme().toLower() == u"https";
}

bool sameService(const QUrl& a, const QUrl& b) {
  if (effectivePort(a) == effectivePort(b)) return true;
  return a.scheme().toLower() != b.scheme().toLower() && effectivePort(a) == webPort(a) &&
         effectivePort(b) == webPort(b);
}

QString webAddressesOnlyRefusal() {
  return QStringLiteral("only web addresses are followed, and never from https to http");
}

AddressClass addressClass(const QHostAddress& address, const QList<QHostAddress>& machine) {
  if (holds(machine, address)) return C::Loopback;
  if (address.protocol() == QAbstractSocket::IPv4Protocol) return v4Class(address.toIPv4Address());
  C out = v6Class(address);
  for (const quint32 v4 : carriedV4(address.toIPv6Address()))
    out = std::max(out, holds(machine, QHostAddress(v4)) ? C::Loopback : v4Class(v4));
  return out;
}

QString hopRefusal(const HopHost& site, const HopHost& from, const HopHost& to, const QList<QHostAddress>& machine) {
  if (!isAllowedRedirect(from.url, to.url)) return webAddressesOnlyRefusal();
  if (to.unresolved) return QStringLiteral("its name could not be looked up");
  const C toClass = hostClass(to, true, machine);
  if (toClass > hostClass(site, false, machine)) {
    switch (toClass) {
      case C::Loopback:
        return QStringLiteral("it leads to this computer");
      case C::LinkLocal:
        return QStringLiteral("it leads to a link-local address");
      default:
        return QStringLiteral("it leads into the local network");
    }
  }
  for (const HopHost* host : {&site, &from})
    if (sameHost(*host, to, machine) && !sameService(host->url, to.url))
      return QStringLiteral("it leads to another port of the same host");
  return QString();
}

}  // namespace platform
