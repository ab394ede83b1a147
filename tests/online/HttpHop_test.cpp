// The hop rule: where a redirect or an address a page chose may lead on the way from the
// user's site, judged by the addresses of the hosts and a given list of this machine's own
// interface addresses.
#include <QHostAddress>
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/http_hop.h"

using platform::AddressClass;
using platform::HopHost;

namespace {

QList<QHostAddress> Addresses(std::initializer_list<const char*> addresses) {
  QList<QHostAddress> out;
  for (const char* address : addresses) out.append(QHostAddress(QString::fromLatin1(address)));
  return out;
}

// A host as the rule sees it: its address, or the addresses its name resolved to.
HopHost HostAt(const char* url, std::initializer_list<const char*> addresses) {
  HopHost h;
  h.url = QUrl(QString::fromLatin1(url));
  h.addresses = Addresses(addresses);
  return h;
}
HopHost HostAt(const char* url, const char* address) {
  return *address ? HostAt(url, {address}) : HostAt(url, std::initializer_list<const char*>{});
}

// A machine with two public addresses, a global and a unique-local IPv6 address, a private
// and a link-local IPv4 address besides its loopback ones.
const QList<QHostAddress> kMachine = Addresses(
    {"127.0.0.1", "::1", "203.0.113.7", "2001:db8::9", "fd00::5", "10.1.2.3", "169.254.1.1", "fe80::1%eth0"});

std::string Trace(const HopHost& site, const HopHost& to) {
  return (site.url.toString() + QStringLiteral(" -> ") + to.url.toString()).toStdString();
}

}  // namespace

TEST(HopRule, RedirectsNeverGoToALessSafeScheme) {
  struct Case {
    const char *from, *to;
    bool allowed;
  } cases[] = {
      {"http://a.test/x", "http://b.test/y", true},   {"http://a.test/x", "https://b.test/y", true},
      {"https://a.test/x", "https://b.test/y", true}, {"https://a.test/x", "http://a.test/y", false},
      {"http://a.test/x", "file:///etc/passwd", false}, {"https://a.test/x", "ftp://a.test/y", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::isAllowedRedirect(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to))),
              c.allowed)
        << c.from << " -> " << c.to;
}

TEST(HopRule, AddressClasses) {
  using C = AddressClass;
  const std::pair<const char*, C> cases[] = {
      {"93.184.216.34", C::Public},     {"2606:4700::1111", C::Public},   {"100.63.255.255", C::Public},
      {"10.1.2.3", C::Private},         {"172.16.0.1", C::Private},       {"172.31.255.255", C::Private},
      {"192.168.1.1", C::Private},      {"100.64.0.1", C::Private},       {"fd12:3456::1", C::Private},
      {"172.32.0.1", C::Public},        {"169.254.169.254", C::LinkLocal}, {"fe80::1", C::LinkLocal},
      {"224.0.0.1", C::LinkLocal},      {"255.255.255.255", C::LinkLocal}, {"127.0.0.1", C::Loopback},
      {"127.8.9.10", C::Loopback},      {"::1", C::Loopback},             {"0.0.0.0", C::Loopback},
      {"::ffff:127.0.0.1", C::Loopback}, {"::ffff:10.0.0.1", C::Private},  {"::", C::Loopback},
      // IPv6 addresses that carry an IPv4 address count as what they carry, at least:
      // IPv4-compatible, -translated, NAT64 (the well-known prefix and the local network's
      // own), 6to4 and Teredo (whose client address is stored inverted).
      {"::127.0.0.1", C::Loopback},     {"::ffff:0:127.0.0.1", C::Loopback}, {"64:ff9b::127.0.0.1", C::Loopback},
      {"::10.0.0.1", C::Private},       {"::ffff:0:169.254.169.254", C::LinkLocal},
      {"64:ff9b::93.184.216.34", C::Public}, {"64:ff9b::192.168.0.1", C::Private},
      {"64:ff9b:1::93.184.216.34", C::Private}, {"64:ff9b:1::127.0.0.1", C::Loopback},
      {"2002:7f00:1::1", C::Loopback},  {"2002:5db8:d822::1", C::Public},  {"2002:a00:1::1", C::Private},
      {"2001:0:4136:e378:8000:63bf:80ff:fffe", C::Loopback}, {"2001:0:4136:e378:8000:63bf:a2a4:2b5d", C::Public},
  };
  for (const auto& [address, expected] : cases)
    EXPECT_EQ(platform::addressClass(QHostAddress(QString::fromLatin1(address))), expected) << address;
}

// Every address of this machine's interfaces is this machine, in any spelling; an address
// next to one of them is not.
TEST(HopRule, ThisMachinesOwnAddressesAreThisMachine) {
  using C = AddressClass;
  const std::pair<const char*, C> cases[] = {
      {"203.0.113.7", C::Loopback},      {"203.0.113.8", C::Public},          {"2001:db8::9", C::Loopback},
      {"2001:db8::a", C::Public},        {"fd00::5", C::Loopback},            {"fd00::6", C::Private},
      {"10.1.2.3", C::Loopback},         {"10.1.2.4", C::Private},            {"169.254.1.1", C::Loopback},
      {"169.254.1.2", C::LinkLocal},     {"fe80::1", C::Loopback},            {"fe80::1%eth1", C::Loopback},
      {"fe80::2", C::LinkLocal},         {"::ffff:203.0.113.7", C::Loopback}, {"64:ff9b::203.0.113.7", C::Loopback},
      {"::ffff:0:10.1.2.3", C::Loopback}, {"2002:cb00:7107::1", C::Loopback},
  };
  for (const auto& [address, expected] : cases)
    EXPECT_EQ(platform::addressClass(QHostAddress(QString::fromLatin1(address)), kMachine), expected) << address;
  // Without the list, the machine's public address is just public.
  EXPECT_EQ(platform::addressClass(QHostAddress(QStringLiteral("203.0.113.7"))), C::Public);
}

TEST(HopRule, ARedirectNeverMovesToAMorePrivateAddressNorToAnotherPort) {
  const auto host = [](const char* url, const char* address) { return HostAt(url, address); };
  const struct {
    HopHost site, to;
    bool allowed;
  } cases[] = {
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://cdn.test/y", "93.184.216.35"), true},
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://127.0.0.1/admin", "127.0.0.1"), false},
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://router.test/", "192.168.1.1"), false},
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://169.254.169.254/meta", "169.254.169.254"), false},
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://lyrics.test:8080/x", "93.184.216.34"), false},
      {host("http://lyrics.test/x", "93.184.216.34"), host("https://lyrics.test/x", "93.184.216.34"), true},
      {host("http://lyrics.test/x", "93.184.216.34"), host("https://lyrics.test:8443/x", "93.184.216.34"), false},
      {host("http://lyrics.test/x", "93.184.216.34"), host("http://mirror.test:8080/x", "93.184.216.34"), false},
      {host("http://nas.lan/x", "192.168.1.5"), host("http://other.lan/y", "192.168.1.6"), true},
      {host("http://nas.lan/x", "192.168.1.5"), host("http://localhost/y", "127.0.0.1"), false},
      {host("http://127.0.0.1:5000/x", "127.0.0.1"), host("http://lyrics.test/y", "93.184.216.34"), true},
      {host("http://127.0.0.1:5000/x", "127.0.0.1"), host("http://127.0.0.1:5000/y", "127.0.0.1"), true},
      {host("http://127.0.0.1:5000/x", "127.0.0.1"), host("http://127.0.0.1:5001/y", "127.0.0.1"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::hopRefusal(c.site, c.site, c.to, kMachine).isEmpty(), c.allowed) << Trace(c.site, c.to);
}

// An address a page chose (a link, a picture) is held to the whole rule for redirects from
// that page: from a public site, nothing leads to this machine, the local network or a
// link-local address, under any name; an address of the same class does; only web
// addresses, never from https down to http, never another port of the site's host.
TEST(HopRule, ALinkAPageChoseIsHeldToTheRuleForRedirects) {
  const auto site = HostAt("http://bio.test/search.php?searchstr=x", "93.184.216.34");
  const auto page = HostAt("http://bio.test/artist/7", "93.184.216.34");
  const auto securePage = HostAt("https://bio.test/artist/7", "93.184.216.34");
  const auto nas = HostAt("http://nas.lan/search.php", "192.168.1.5");
  const auto mirror = HostAt("http://mirror.test/artist/7", "93.184.216.40");
  const struct {
    const HopHost &site, &from;
    HopHost to;
    bool followed;
  } cases[] = {
      {site, page, HostAt("http://127.0.0.1:9999/admin", "127.0.0.1"), false},
      {site, page, HostAt("http://localhost.test/x", "127.0.0.1"), false},
      {site, page, HostAt("http://[::1]/x", "::1"), false},
      {site, page, HostAt("http://10.1.2.3/x", "10.1.2.3"), false},
      {site, page, HostAt("http://router.test/", "192.168.1.1"), false},
      {site, page, HostAt("http://intranet.test/", "172.16.5.5"), false},
      {site, page, HostAt("http://169.254.169.254/latest/meta-data", "169.254.169.254"), false},
      {site, page, HostAt("http://[fe80::1]/x", "fe80::1"), false},
      {site, page, HostAt("http://bio.test:8080/x", "93.184.216.34"), false},
      {site, mirror, HostAt("http://bio.test:8080/x", "93.184.216.34"), false},
      {site, page, HostAt("http://cdn.test/pic.jpg", "151.101.1.1"), true},
      {site, page, HostAt("https://cdn.test/pic.jpg", "151.101.1.1"), true},
      {site, page, HostAt("http://bio.test/music/7", "93.184.216.34"), true},
      {site, page, HostAt("ftp://cdn.test/pic.jpg", "151.101.1.1"), false},
      {site, page, HostAt("file:///etc/passwd", ""), false},
      {site, page, HostAt("javascript:alert(1)", ""), false},
      {site, securePage, HostAt("http://cdn.test/pic.jpg", "151.101.1.1"), false},
      {nas, nas, HostAt("http://other.lan/y", "192.168.1.6"), true},
      {nas, nas, HostAt("http://10.0.0.1/y", "10.0.0.1"), true},
      {nas, nas, HostAt("http://localhost/y", "127.0.0.1"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::hopRefusal(c.site, c.from, c.to, kMachine).isEmpty(), c.followed) << Trace(c.from, c.to);
}

// Another address of this machine is this machine: from a public or a private site a hop
// there is refused under any name or spelling, and from a site on this machine it is taken
// only to the site's own port. Addresses that carry this machine's are refused by what
// they carry.
TEST(HopRule, AHopToAnotherAddressOfThisMachineIsAHopToThisMachine) {
  const auto publicSite = HostAt("http://bio.test/search.php", "93.184.216.34");
  const auto privateSite = HostAt("http://nas.lan/search.php", "192.168.1.6");
  const auto loopbackSite = HostAt("http://127.0.0.1:5000/search.php", "127.0.0.1");
  const auto siteOnOwnAddress = HostAt("http://203.0.113.7:8080/search.php", "203.0.113.7");
  const struct {
    const HopHost& site;
    HopHost to;
    bool followed;
  } cases[] = {
      {publicSite, HostAt("http://[2001:db8::9]:8080/", "2001:db8::9"), false},
      {publicSite, HostAt("http://203.0.113.7/", "203.0.113.7"), false},
      {publicSite, HostAt("http://mine.test/", "203.0.113.7"), false},
      {publicSite, HostAt("http://mine6.test/", "2001:db8::9"), false},
      {publicSite, HostAt("http://mixed.test/", {"93.184.216.40", "2001:db8::9"}), false},
      {publicSite, HostAt("http://[::ffff:203.0.113.7]/", "::ffff:203.0.113.7"), false},
      {publicSite, HostAt("http://[64:ff9b::203.0.113.7]/", "64:ff9b::203.0.113.7"), false},
      {publicSite, HostAt("http://[::127.0.0.1]/", "::127.0.0.1"), false},
      {publicSite, HostAt("http://[::ffff:0:127.0.0.1]/", "::ffff:0:127.0.0.1"), false},
      {publicSite, HostAt("http://[64:ff9b::127.0.0.1]/", "64:ff9b::127.0.0.1"), false},
      {publicSite, HostAt("http://[2001:db8::a]/", "2001:db8::a"), true},
      {publicSite, HostAt("http://203.0.113.8/", "203.0.113.8"), true},
      {publicSite, HostAt("http://[64:ff9b::93.184.216.35]/", "64:ff9b::93.184.216.35"), true},
      {privateSite, HostAt("http://[fd00::5]/", "fd00::5"), false},
      {privateSite, HostAt("http://10.1.2.3/", "10.1.2.3"), false},
      {privateSite, HostAt("http://[fd00::6]/", "fd00::6"), true},
      {privateSite, HostAt("http://10.1.2.4/", "10.1.2.4"), true},
      {loopbackSite, HostAt("http://10.1.2.3:9999/", "10.1.2.3"), false},
      {loopbackSite, HostAt("http://169.254.1.1:9999/", "169.254.1.1"), false},
      {loopbackSite, HostAt("http://mine.test:9999/", "203.0.113.7"), false},
      {loopbackSite, HostAt("http://10.1.2.3:5000/", "10.1.2.3"), true},
      {loopbackSite, HostAt("http://[2001:db8::9]:5000/", "2001:db8::9"), true},
      {loopbackSite, HostAt("http://203.0.113.8:9999/", "203.0.113.8"), true},
      {siteOnOwnAddress, HostAt("http://127.0.0.1:8080/", "127.0.0.1"), true},
      {siteOnOwnAddress, HostAt("http://127.0.0.1:9999/", "127.0.0.1"), false},
      {siteOnOwnAddress, HostAt("http://10.1.2.3:9999/", "10.1.2.3"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::hopRefusal(c.site, c.site, c.to, kMachine).isEmpty(), c.followed) << Trace(c.site, c.to);
  const QString refusal = platform::hopRefusal(publicSite, publicSite, HostAt("http://mine.test/", "203.0.113.7"), kMachine);
  EXPECT_EQ(refusal, QStringLiteral("it leads to this computer"));
}

// The site counts as its most public address (which one the page came from is not known
// here, and a more private class would let more through), a hop's target as its most
// private one (any of which the connection may reach). A site asked by its name through
// the proxy, which looks the name up itself, counts as public whatever it resolves to here.
TEST(HopRule, TheSiteCountsAsItsMostPublicAddressAndTheTargetAsItsMostPrivate) {
  const auto twoFaced = HostAt("http://two.test/search.php", {"93.184.216.34", "127.0.0.1"});
  auto proxiedSite = HostAt("http://bio.test/search.php", "127.0.0.1");
  proxiedSite.proxied = true;
  auto proxiedOwnService = HostAt("https://bio.test/artist", "127.0.0.1");
  proxiedOwnService.proxied = true;
  auto unresolved = HostAt("http://nowhere.test/x", "");
  unresolved.unresolved = true;
  const struct {
    const HopHost& site;
    HopHost to;
    bool followed;
  } cases[] = {
      {twoFaced, HostAt("http://127.0.0.1/admin", "127.0.0.1"), false},
      {twoFaced, HostAt("http://cdn.test/pic.jpg", "151.101.1.1"), true},
      {HostAt("http://bio.test/", "93.184.216.34"), HostAt("http://mixed.test/", {"151.101.1.1", "10.0.0.1"}), false},
      {HostAt("http://bio.test/", "93.184.216.34"), HostAt("http://cdn.test/", {"151.101.1.1", "151.101.1.2"}), true},
      {proxiedSite, HostAt("http://127.0.0.1/admin", "127.0.0.1"), false},
      {proxiedSite, HostAt("http://cdn.test/pic.jpg", "151.101.1.1"), true},
      {proxiedSite, proxiedOwnService, true},
      {proxiedSite, unresolved, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::hopRefusal(c.site, c.site, c.to, kMachine).isEmpty(), c.followed) << Trace(c.site, c.to);
}
