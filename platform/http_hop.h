#pragma once
// Where the request layer lets a look-up go after the address the user set: a hop, by a
// redirect or by an address a page chose (a link the look-up follows, a picture it names),
// goes only to a web address, never from https down to http, never to a more private
// address than the site's (a public site cannot send the request to this machine, the local
// network or a link-local address) and never to another port of the site's or the page's
// host. Every address of this machine's own interfaces is this machine, whatever its kind.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// http and https with a host.
bool isWebAddress(const QUrl& url);
// A redirect or link goes to a web address and never from https down to http.
bool isAllowedRedirect(const QUrl& from, const QUrl& to);

// The same service of a host: the same port, or the two web ports when http moves to https
// (or back) on them.
bool sameService(const QUrl& a, const QUrl& b);

// How private an address is, from anywhere on the internet to this machine alone.
enum class AddressClass { Public = 0, Private = 1, LinkLocal = 2, Loopback = 3 };
// The class of `address`; `machine` lists this machine's interface addresses, which are
// this machine. An IPv6 address that carries an IPv4 address (IPv4-compatible, -mapped and
// -translated, NAT64, 6to4, Teredo) is at least as private as what it carries, since a
// gateway may deliver it there.
AddressClass addressClass(const QHostAddress& address, const QList<QHostAddress>& machine = {});

// A host of a hop as the rule sees it.
struct HopHost {
  QUrl url;
  // Where it leads: its address, or the addresses its name resolved to. The site counts as
  // its most public address, a hop's target as its most private one.
  QList<QHostAddress> addresses;
  // Its name did not resolve: a hop there has no address the connection could be held to.
  bool unresolved = false;
  // It is asked by its name through the proxy, which looks the name up itself, so the
  // addresses seen here do not say where it leads: it counts as public.
  bool proxied = false;
};

// Why the hop from the page at `from` to `to`, on the way from the user's `site`, is
// refused; empty when it may be taken. `machine` lists this machine's interface addresses.
QString hopRefusal(const HopHost& site, const HopHost& from, const HopHost& to, const QList<QHostAddress>& machine);

// What the hop refusals say of a hop that is no web address or goes from https to http.
QString webAddressesOnlyRefusal();

}  // namespace platform
