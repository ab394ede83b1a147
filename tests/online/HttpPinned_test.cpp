// The connection goes to the address that was judged. Names are answered by a script that
// can change its answer between two look-ups, as a hostile name server does; the servers,
// the test proxy (which looks names up itself, through the same script) and the https
// servers run on this machine's loopback addresses, and the test proxy stands a local server
// in for a public address where a test needs one that answers. A standard proxy (tinyproxy)
// shows what a real one makes of the requests.
#include <gtest/gtest.h>

#include <QHostInfo>
#include <memory>

#include "HttpRuns.h"
#include "platform/http.h"
#include "support/forward_proxy.h"
#include "support/qstring_print.h"
#include "support/scripted_hosts.h"
#include "support/stub_http_server.h"
#include "support/tiny_proxy.h"
#include "support/tls_identity.h"

using platform::HttpRequest;
using platform::HttpResult;

namespace {

// Servers on the given loopback addresses, all on one port.
std::vector<std::unique_ptr<StubHttpServer>> OnOnePort(const QStringList& addresses) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::vector<std::unique_ptr<StubHttpServer>> servers;
    servers.push_back(std::make_unique<StubHttpServer>(QHostAddress(addresses.first()), 0));
    const quint16 port = servers.front()->port();
    for (qsizetype i = 1; i < addresses.size() && servers.back()->listening(); ++i)
      servers.push_back(std::make_unique<StubHttpServer>(QHostAddress(addresses[i]), port));
    if (servers.back()->listening() && port != 0) return servers;
  }
  ADD_FAILURE() << "no port free on every address";
  return {};
}

QByteArray HostHeader(const StubHttpServer& server) {
  return server.requests.isEmpty() ? QByteArray() : server.requests.last().headers.value("host");
}

}  // namespace

// A name judged at one address and answering another afterwards: the request goes to the
// judged address, with the name in its Host header, by a redirect or by a link. The rest of
// the look-up keeps to the address the name was reached at, without asking again.
TEST(HttpPinned, AHopGoesToTheAddressThatWasJudgedWithItsNameInTheHostHeader) {
  auto servers = OnOnePort({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});
  ASSERT_EQ(servers.size(), 3u);
  StubHttpServer &site = *servers[0], &judged = *servers[1], &second = *servers[2];
  const QByteArray port = QByteArray::number(site.port());
  const QUrl flip(QStringLiteral("http://flip.test:%1/page").arg(site.port()));
  site.redirect("/go", flip.toEncoded());
  judged.page("/page", "judged");
  judged.redirect("/moved", "/page");
  second.page("/page", "second");
  second.page("/moved", "second");

  struct Case {
    const char* name;
    std::function<HttpResult()> run;
  } cases[] = {
      {"redirect", [&] { return Fetch(site.url("/go")); }},
      {"link", [&] { return Follow(site.url("/search"), site.url("/search"), flip); }},
      {"link, then a redirect on the same host",
       [&] { return Follow(site.url("/search"), site.url("/search"), flip.resolved(QUrl("/moved"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHosts hosts;
    hosts.answer(QStringLiteral("flip.test"), {{QStringLiteral("127.0.0.2")}, {QStringLiteral("127.0.0.3")}});
    judged.requests.clear();
    const HttpResult r = c.run();
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, QByteArray("judged"));
    EXPECT_EQ(r.finalUrl, flip);
    ASSERT_FALSE(judged.requests.isEmpty());
    EXPECT_EQ(HostHeader(judged), "flip.test:" + port);
    EXPECT_EQ(hosts.asked.count(QStringLiteral("flip.test")), 1);
    EXPECT_TRUE(second.requests.isEmpty());
  }
}

// A name that answers a public address to the check and this machine to any later look-up
// (a look-up that comes once the cached answer ends) never leads there, by a redirect or by
// a link: the public address is asked (and does not answer on the test machine) and the
// service on this machine hears nothing. The name is this machine's own, which the system
// resolves to this machine: a connection that looked the name up again would reach the
// service.
TEST(HttpPinned, ANameThatAnswersThisMachineOnlyAfterTheCheckNeverLeadsThere) {
  const QString name = QHostInfo::localHostName();
  QStringList addresses;
  for (const QHostAddress& address : QHostInfo::fromName(name).addresses()) addresses.append(address.toString());
  ASSERT_FALSE(addresses.isEmpty()) << "the system does not resolve this machine's name " << name.toStdString();
  auto inside = OnOnePort(addresses);
  ASSERT_FALSE(inside.empty());
  StubHttpServer site;
  const QUrl rebind(QStringLiteral("http://%1:%2/admin").arg(name).arg(inside.front()->port()));
  site.redirect("/go", rebind.toEncoded());
  const QUrl search(QStringLiteral("http://bio.test/search.php?searchstr=x"));
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "redirect");
    ScriptedHosts hosts;
    hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("93.184.216.34")}});
    hosts.answer(name, {{QStringLiteral("203.0.113.50")}, {QStringLiteral("127.0.0.1")}});
    const HttpResult r = link ? Follow(search, search, rebind, {}, 3000) : Fetch(site.url("/go"), HttpRequest::Kind::Page, {}, 3000);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.refused) << r.error.toStdString();
    EXPECT_EQ(hosts.asked.count(name), 1);
  }
  for (const auto& server : inside) EXPECT_TRUE(server->requests.isEmpty());
}

// Through a proxy that looks names up itself, a hop goes to the address that was judged: the
// proxy is asked for a tunnel to that address, in which the request names the site, and its
// own look-up (which would now answer this machine) never happens. The proxy takes a request
// line's host over the Host header, so only a request inside a tunnel reaches the site by
// its name. The public address is reached through the proxy's route to a local server
// standing in for it. A proxy that opens no tunnel to that port refuses the hop, and the
// message says so.
TEST(HttpPinned, ThroughAProxyAHopGoesThroughATunnelToTheJudgedAddress) {
  StubHttpServer site, outside, inside;
  const QUrl rebind(QStringLiteral("http://rebind.test:%1/admin").arg(inside.port()));
  const QByteArray rebindHost = "rebind.test:" + QByteArray::number(inside.port());
  const QByteArray judged = "203.0.113.50:" + QByteArray::number(inside.port());
  site.redirect("/go", rebind.toEncoded());
  outside.page("/admin", "outside");
  inside.page("/admin", "inside");
  const QUrl siteByName(QStringLiteral("http://bio.test:%1/go").arg(site.port()));
  const QUrl search(QStringLiteral("http://bio.test:%1/search.php").arg(site.port()));
  for (const bool tunnels : {true, false}) {
    for (const bool link : {false, true}) {
      SCOPED_TRACE(std::string(tunnels ? "tunnels, " : "no tunnels but to 443, ") + (link ? "link" : "redirect"));
      ScriptedHosts hosts;
      hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("127.0.0.1")}});
      hosts.answer(QStringLiteral("rebind.test"), {{QStringLiteral("203.0.113.50")}, {QStringLiteral("127.0.0.1")}});
      ForwardProxy proxy([&hosts](const QString& name) { return hosts.lookUp(name); });
      if (!tunnels) proxy.connectPorts = {443};
      proxy.route(QHostAddress(QStringLiteral("203.0.113.50")), inside.port(), outside.port());
      outside.requests.clear();
      const HttpResult r = link ? Follow(search, search, rebind, proxy.settings())
                                : Fetch(siteByName, HttpRequest::Kind::Page, proxy.settings());
      ASSERT_FALSE(proxy.requests.isEmpty());
      EXPECT_EQ(proxy.requests.last().method, QByteArray("CONNECT"));
      EXPECT_EQ(proxy.requests.last().target, judged);
      EXPECT_EQ(hosts.asked.count(QStringLiteral("rebind.test")), 1);
      if (!link) {
        // The user's own site went through the proxy by its name.
        EXPECT_EQ(proxy.requests.first().target, siteByName.toEncoded());
      }
      if (tunnels) {
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.body, QByteArray("outside"));
        EXPECT_EQ(HostHeader(outside), rebindHost);
      } else {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.refused) << r.error.toStdString();
        const QString start = link ? QStringLiteral("The site %1 links to %2, which is not followed: ")
                                   : QStringLiteral("The site %1 sent the request on to %2, which is not followed: ");
        EXPECT_EQ(r.error, start.arg(QStringLiteral("http://bio.test:%1").arg(site.port()), rebind.toString()) +
                               QStringLiteral("the proxy refused to open a connection to %1, the address that was "
                                              "checked, and only through such a connection does the request reach "
                                              "the site by its name.")
                                   .arg(QString::fromLatin1(judged)));
        EXPECT_TRUE(outside.requests.isEmpty());
      }
    }
  }
  EXPECT_TRUE(inside.requests.isEmpty());
}

// Through a standard proxy (tinyproxy), which takes a request line's host over the Host
// header, a hop by a redirect or a link reaches the site it names, on a server that hosts
// sites by name at the judged address; also when the proxy asks for the user's password. A
// proxy that tunnels only to port 443 refuses the hop, the message says so, and the server
// hears nothing of it.
TEST(HttpPinned, ThroughAStandardProxyAHopReachesTheSiteItNames) {
  ScriptedHosts hosts;
  hosts.answer(QStringLiteral("bio.example"), {{QStringLiteral("127.0.0.1")}});
  StubHttpServer server;
  const QByteArray named = "bio.example:" + QByteArray::number(server.port());
  const QUrl artist(QStringLiteral("http://%1/artist").arg(QString::fromLatin1(named)));
  server.handler = [&](const StubHttpServer::Request& request) {
    StubHttpServer::Response r;
    if (request.path == "/go") {
      r.status = 302;
      r.reason = "Found";
      r.headers.append(qMakePair(QByteArray("Location"), artist.toEncoded()));
    } else {
      r.body = request.headers.value("host") == named ? "the named site" : "another site";
    }
    return r;
  };
  const QUrl site = server.url(QStringLiteral("/go"));
  const struct {
    const char* name;
    TinyProxy::Options options;
    bool tunnels;
  } proxies[] = {
      {"open", {}, true},
      {"asking for a password", {{}, QStringLiteral("listener"), QStringLiteral("s3cret")}, true},
      {"tunnelling only to port 443", {{443}, {}, {}}, false},
  };
  for (const auto& c : proxies) {
    TinyProxy proxy(c.options);
    ASSERT_TRUE(proxy.running()) << proxy.error().toStdString();
    for (const bool link : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (link ? ", link" : ", redirect"));
      server.requests.clear();
      const HttpResult r = link ? Follow(site, site, artist, proxy.settings())
                                : Fetch(site, HttpRequest::Kind::Page, proxy.settings());
      if (c.tunnels) {
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.body, QByteArray("the named site"));
        EXPECT_EQ(r.finalUrl, artist);
      } else {
        EXPECT_TRUE(r.refused);
        EXPECT_TRUE(r.error.contains(QStringLiteral("which is not followed: the proxy refused to open a connection to "
                                                    "127.0.0.1:%1, the address that was checked")
                                         .arg(server.port())))
            << r.error.toStdString();
        EXPECT_EQ(server.requests.size(), link ? 0 : 1);
      }
    }
  }
}

// The user's own site goes through the proxy by its name, and so does a redirect to the
// same service of it; a page on this machine that the proxy's own look-up would find is
// nothing the layer asks for.
TEST(HttpPinned, ThroughAProxyTheUsersOwnSiteGoesByName) {
  ScriptedHosts hosts;
  hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("127.0.0.1")}});
  StubHttpServer site;
  ForwardProxy proxy([&hosts](const QString& name) { return hosts.lookUp(name); });
  const QString base = QStringLiteral("http://bio.test:%1").arg(site.port());
  site.redirect("/go", (base + QStringLiteral("/page")).toLatin1());
  site.page("/page", "own page");
  const HttpResult r = Fetch(QUrl(base + QStringLiteral("/go")), HttpRequest::Kind::Page, proxy.settings());
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("own page"));
  EXPECT_EQ(r.finalUrl, QUrl(base + QStringLiteral("/page")));
  ASSERT_EQ(proxy.requests.size(), 2);
  EXPECT_EQ(proxy.requests[0].target, (base + QStringLiteral("/go")).toLatin1());
  EXPECT_EQ(proxy.requests[1].target, (base + QStringLiteral("/page")).toLatin1());
}

// A name with several addresses is asked at the next one when one refuses the connection,
// still under its name.
TEST(HttpPinned, ANameIsAskedAtItsNextAddressWhenOneRefusesTheConnection) {
  ScriptedHosts hosts;
  StubHttpServer server;
  server.page("/a", "answered");
  hosts.answer(QStringLiteral("dual.test"), {{QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.1")}});
  const HttpResult r = Fetch(QUrl(QStringLiteral("http://dual.test:%1/a").arg(server.port())));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("answered"));
  EXPECT_EQ(HostHeader(server), "dual.test:" + QByteArray::number(server.port()));
}

// An address of this machine's own interfaces, which the test machine lacks, is this
// machine to the layer: a public site's link there, by name or as an address, is refused
// with the site named, and a name of it is not asked further.
TEST(HttpPinned, ALinkToAnotherAddressOfThisMachineIsRefused) {
  ScriptedHosts hosts;
  hosts.machine.append(QHostAddress(QStringLiteral("203.0.113.7")));
  hosts.machine.append(QHostAddress(QStringLiteral("2001:db8::9")));
  hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("93.184.216.34")}});
  hosts.answer(QStringLiteral("mine.test"), {{QStringLiteral("203.0.113.7")}});
  const QUrl search(QStringLiteral("http://bio.test/search.php"));
  for (const char* to : {"http://mine.test:9999/", "http://203.0.113.7:9999/", "http://[2001:db8::9]:9999/",
                         "http://[::127.0.0.1]:9999/", "http://[64:ff9b::203.0.113.7]:9999/"}) {
    SCOPED_TRACE(to);
    const HttpResult r = Follow(search, search, QUrl(QString::fromLatin1(to)));
    EXPECT_TRUE(r.refused);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The site http://bio.test links to "))) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("it leads to this computer."))) << r.error.toStdString();
  }
}

// Over https the connection goes to the judged address and the server must show a
// certificate for the name: one for another name is refused before anything is asked.
// Through the proxy, the tunnel is asked for the judged address.
TEST(HttpPinned, OverHttpsTheCertificateIsCheckedAgainstTheName) {
  const TlsIdentity secure = MakeTlsIdentity(QStringLiteral("secure.test"));
  const TlsIdentity other = MakeTlsIdentity(QStringLiteral("other.test"));
  ASSERT_TRUE(secure.error.isEmpty()) << secure.error.toStdString();
  ASSERT_TRUE(other.error.isEmpty()) << other.error.toStdString();
  TrustedCertificate trustSecure(secure.certificate), trustOther(other.certificate);
  StubHttpServer right(QHostAddress(QHostAddress::LocalHost), 0, &secure);
  StubHttpServer wrong(QHostAddress(QHostAddress::LocalHost), 0, &other);
  right.page("/x", "secure page");
  wrong.page("/x", "wrong page");
  ScriptedHosts hosts;
  hosts.answer(QStringLiteral("secure.test"), {{QStringLiteral("127.0.0.1")}});

  const QUrl good(QStringLiteral("https://secure.test:%1/x").arg(right.port()));
  const HttpResult r = Fetch(good);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("secure page"));
  EXPECT_EQ(HostHeader(right), "secure.test:" + QByteArray::number(right.port()));

  const HttpResult refused = Fetch(QUrl(QStringLiteral("https://secure.test:%1/x").arg(wrong.port())));
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.body.isEmpty());
  EXPECT_TRUE(wrong.requests.isEmpty());

  hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("127.0.0.1")}});
  hosts.answer(QStringLiteral("secure.test"), {{QStringLiteral("203.0.113.60")}, {QStringLiteral("127.0.0.1")}});
  ForwardProxy proxy([&hosts](const QString& name) { return hosts.lookUp(name); });
  proxy.route(QHostAddress(QStringLiteral("203.0.113.60")), right.port(), right.port());
  right.requests.clear();
  const QUrl search(QStringLiteral("http://bio.test/search.php"));
  const HttpResult tunnelled = Follow(search, search, good, proxy.settings());
  EXPECT_TRUE(tunnelled.ok) << tunnelled.error.toStdString();
  EXPECT_EQ(tunnelled.body, QByteArray("secure page"));
  ASSERT_EQ(proxy.requests.size(), 1);
  EXPECT_EQ(proxy.requests[0].method, QByteArray("CONNECT"));
  EXPECT_EQ(proxy.requests[0].target, "203.0.113.60:" + QByteArray::number(right.port()));
  EXPECT_EQ(HostHeader(right), "secure.test:" + QByteArray::number(right.port()));
}
