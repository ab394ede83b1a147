// The request layer against the stub server: schemes, redirects, time-out, size caps,
// proxy, and the text decoding of pages. The hop rule's tables are in HttpHop_test, the
// connection to the judged address in HttpPinned_test.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "HttpRuns.h"
#include "LookupSandbox.h"
#include "online/LookupSettings.h"
#include "platform/http.h"
#include "platform/secret.h"
#include "support/peer_process.h"
#include "support/scripted_hosts.h"
#include "support/stub_http_server.h"
#include "support/event_wait.h"
#include "support/forward_proxy.h"

using platform::HttpRequest;
using platform::HttpResult;

namespace {

StubHttpServer::Response Body(qint64 size, bool withLength) {
  StubHttpServer::Response r;
  r.body = QByteArray(size, 'x');
  r.sendLength = withLength;
  return r;
}

}  // namespace

TEST(HttpRequest, PageArrivesWithItsType) {
  StubHttpServer server;
  server.page("/a.html", "<p>hi</p>", "text/html; charset=utf-8");
  const auto r = Fetch(server.url("/a.html"));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("<p>hi</p>"));
  EXPECT_EQ(r.contentType, QByteArray("text/html; charset=utf-8"));
}

TEST(HttpRequest, ErrorStatusesCarryTheirText) {
  StubHttpServer server;
  server.status("/e", 500, "Internal Server Error");
  const auto r = Fetch(server.url("/e"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.error, QStringLiteral("500 Internal Server Error"));
  EXPECT_TRUE(r.body.isEmpty());
}

TEST(HttpRequest, OnlyWebAddressesAreRequested) {
  for (const char* address : {"file:///etc/passwd", "qrc:/x", "ftp://127.0.0.1/x", "data:text/plain,x", "nonsense"}) {
    const auto r = Fetch(QUrl(QString::fromLatin1(address)));
    EXPECT_FALSE(r.ok) << address;
    EXPECT_FALSE(r.error.isEmpty()) << address;
    EXPECT_TRUE(r.body.isEmpty()) << address;
  }
}

TEST(HttpRequest, RedirectsAreFollowedFiveTimesAtMost) {
  StubHttpServer server;
  for (int i = 0; i < 6; ++i)
    server.redirect("/r" + QByteArray::number(i), "/r" + QByteArray::number(i + 1));
  server.page("/r5", "five");
  server.page("/r6", "six");
  const auto five = Fetch(server.url("/r0"));
  EXPECT_TRUE(five.ok) << five.error.toStdString();
  EXPECT_EQ(five.body, QByteArray("five"));

  server.redirect("/r5", "/r6");
  server.requests.clear();
  const auto six = Fetch(server.url("/r0"));
  EXPECT_FALSE(six.ok);
  EXPECT_EQ(server.requests.size(), 6);  // the sixth redirect is not followed
}

TEST(HttpRequest, RedirectToAFileIsRefused) {
  StubHttpServer server;
  server.redirect("/to-file", "file:///etc/passwd");
  const auto r = Fetch(server.url("/to-file"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(server.requests.size(), 1);
}

// The site is on this machine in tests, so the rule shows as "no other port of the same
// host": a redirect to another service on the loopback host, under any of its names, is
// refused with a message that names the site, and the other service hears nothing.
TEST(HttpRequest, RedirectsToAnotherServiceOfTheSameHostAreRefused) {
  StubHttpServer site, other;
  other.page("/secret", "secret");
  site.page("/same-port", "fine");
  const QByteArray port = QByteArray::number(other.port());
  const QList<QByteArray> targets = {"http://127.0.0.1:" + port + "/secret", "http://localhost:" + port + "/secret",
                                     "http://127.0.0.2:" + port + "/secret", "http://[::1]:" + port + "/secret",
                                     "http://0.0.0.0:" + port + "/secret"};
  for (const QByteArray& target : targets) {
    SCOPED_TRACE(target.constData());
    site.redirect("/go", target);
    const auto r = Fetch(site.url("/go"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refused);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(r.error.contains(site.base())) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("another port of the same host"))) << r.error.toStdString();
  }
  EXPECT_TRUE(other.requests.isEmpty());
  // The same service under another of its names is still followed.
  site.redirect("/go", "http://localhost:" + QByteArray::number(site.port()) + "/same-port");
  const auto same = Fetch(site.url("/go"));
  EXPECT_TRUE(same.ok) << same.error.toStdString();
  EXPECT_EQ(same.body, QByteArray("fine"));
}

// follow(): with the site on this machine, a link to another of its ports is refused before
// anything is sent, with a message that names the site; a link on the site's own port is
// asked, and a redirect it meets is judged against the site too.
TEST(HttpRequest, AFollowedLinkIsAskedOnlyWhereTheSitesPageMayLead) {
  StubHttpServer site, other;
  other.page("/secret", "secret");
  site.page("/artist", "artist");
  site.redirect("/moved", "http://localhost:" + QByteArray::number(other.port()) + "/secret");
  const QUrl search = site.url("/search.php?searchstr=x");

  const HttpResult refused = Follow(search, search, other.url("/secret"));
  EXPECT_TRUE(refused.refused);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.body.isEmpty());
  EXPECT_TRUE(refused.error.startsWith(QStringLiteral("The site ") + site.base() + QStringLiteral(" links to ") +
                                       other.base()))
      << refused.error.toStdString();
  EXPECT_TRUE(refused.error.contains(QStringLiteral("another port of the same host")));

  const HttpResult asked = Follow(search, search, site.url("/artist"));
  EXPECT_TRUE(asked.ok) << asked.error.toStdString();
  EXPECT_EQ(asked.body, QByteArray("artist"));

  const HttpResult redirected = Follow(search, site.url("/page"), site.url("/moved"));
  EXPECT_TRUE(redirected.refused);
  EXPECT_TRUE(redirected.error.contains(site.base())) << redirected.error.toStdString();
  EXPECT_TRUE(other.requests.isEmpty());
}

// A name that does not resolve when a hop is judged is not taken: there is no judged address
// to hold the connection to, and a name of the page's choosing may answer nothing to the
// first look-up and this machine to the second. Refused, link or redirect, with or without
// a proxy (which would look the name up itself), with the site named and nothing sent.
TEST(HttpRequest, ANameThatDoesNotResolveIsNeverTaken) {
  ScriptedHosts hosts;
  StubHttpServer site;
  ForwardProxy proxy([&hosts](const QString& name) { return hosts.lookUp(name); });
  const QUrl nowhere(QStringLiteral("http://nowhere.invalid/artist"));
  site.redirect("/moved", nowhere.toEncoded());
  const QUrl search = site.url("/search.php?searchstr=x");

  for (const platform::HttpProxy& through : {platform::HttpProxy(), proxy.settings()}) {
    SCOPED_TRACE(through.use ? "through the proxy" : "without a proxy");
    const HttpResult linked = Follow(search, search, nowhere, through);
    EXPECT_TRUE(linked.refused);
    EXPECT_TRUE(linked.error.startsWith(QStringLiteral("The site ") + site.base() + QStringLiteral(" links to ") +
                                        nowhere.toString()))
        << linked.error.toStdString();
    EXPECT_TRUE(linked.error.contains(QStringLiteral("could not be looked up"))) << linked.error.toStdString();

    const HttpResult redirected = Fetch(site.url("/moved"), HttpRequest::Kind::Page, through);
    EXPECT_TRUE(redirected.refused);
    EXPECT_TRUE(redirected.error.contains(QStringLiteral("could not be looked up"))) << redirected.error.toStdString();
  }
  // Through the proxy, the site itself was asked (it redirected); the name was not.
  ASSERT_EQ(proxy.requests.size(), 1);
  EXPECT_EQ(proxy.requests[0].target, site.url("/moved").toEncoded());
}

TEST(HttpRequest, AStalledServerTimesOut) {
  StubHttpServer server;
  StubHttpServer::Response stall;
  stall.stall = true;
  server.route("/stall", stall);
  const auto r = Fetch(server.url("/stall"), HttpRequest::Kind::Page, {}, 1000);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.aborted);
  EXPECT_FALSE(r.error.isEmpty());
}

TEST(HttpRequest, BodiesAboveTheCapAreRefused) {
  StubHttpServer server;
  server.route("/page-4mb", Body(HttpRequest::kMaxPageBytes, true));
  server.route("/page-big", Body(HttpRequest::kMaxPageBytes + 1, true));
  server.route("/page-big-unannounced", Body(HttpRequest::kMaxPageBytes + 1, false));
  server.route("/picture-30mb", Body(30LL * 1024 * 1024, true));
  server.route("/picture-30mb-unannounced", Body(30LL * 1024 * 1024, false));
  server.route("/picture-5mb", Body(5LL * 1024 * 1024, true));
  struct Case {
    const char* path;
    HttpRequest::Kind kind;
    bool ok;
  } cases[] = {
      {"/page-4mb", HttpRequest::Kind::Page, true},
      {"/page-big", HttpRequest::Kind::Page, false},
      {"/page-big-unannounced", HttpRequest::Kind::Page, false},
      {"/picture-5mb", HttpRequest::Kind::Picture, true},
      {"/picture-30mb", HttpRequest::Kind::Picture, false},
      {"/picture-30mb-unannounced", HttpRequest::Kind::Picture, false},
  };
  for (const Case& c : cases) {
    const auto r = Fetch(server.url(QString::fromLatin1(c.path)), c.kind);
    EXPECT_EQ(r.ok, c.ok) << c.path << " " << r.error.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(r.body.isEmpty()) << c.path;
    }
  }
}

TEST(HttpRequest, AbortEndsTheTransferAndReportsIt) {
  StubHttpServer server;
  StubHttpServer::Response half = Body(100000, true);
  half.stallAfter = 1000;
  server.route("/half", half);
  HttpRequest request;
  QSignalSpy done(&request, &HttpRequest::finished);
  QObject::connect(&request, &HttpRequest::progress, &request, [&request] { request.abort(); });
  request.get(server.url("/half"), HttpRequest::Kind::Picture);
  ASSERT_TRUE(done.wait(kEventCeilingMs));
  const auto r = done.first().first().value<HttpResult>();
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
}

TEST(HttpRequest, ProxyGetsTheUserAndTheSealedPassword) {
  LookupSandbox sandbox;
  StubHttpServer proxy;
  const QByteArray expected = "Basic " + QByteArray("proxyuser:s3cret pass").toBase64();
  proxy.handler = [&](const StubHttpServer::Request& request) {
    StubHttpServer::Response r;
    if (request.headers.value("proxy-authorization") != expected) {
      r.status = 407;
      r.reason = "Proxy Authentication Required";
      r.headers.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"stub\"")));
      return r;
    }
    r.body = "via proxy";
    return r;
  };
  sandbox.Settings.SetUseProxy(true);
  sandbox.Settings.SetProxyAddress(QStringLiteral("127.0.0.1"));
  sandbox.Settings.SetProxyPort(proxy.port());
  sandbox.Settings.SetProxyUser(QStringLiteral("proxyuser"));
  sandbox.Settings.SetProxyPassword(QStringLiteral("s3cret pass"));
  const auto stored = sandbox.Settings.ReadString(TRegVantor::RootKey() + QStringLiteral("\\Preferences"),
                                                  QStringLiteral("Proxy PWD"), QString());
  EXPECT_TRUE(platform::SecretStore::isProtected(stored));
  EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));

  const TLookupSettings lookup = ReadLookupSettings(sandbox.Settings);
  const auto r = Fetch(QUrl(QStringLiteral("http://lookup.invalid/page")), HttpRequest::Kind::Page, lookup.Proxy);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.body, QByteArray("via proxy"));
  ASSERT_GE(proxy.requests.size(), 1);
  EXPECT_EQ(proxy.requests.last().target, QByteArray("http://lookup.invalid/page"));
  EXPECT_EQ(proxy.requests.last().headers.value("proxy-authorization"), expected);
}

TEST(HttpRequest, WithoutUseProxyNoProxyIsUsedNotEvenTheEnvironments) {
  LookupSandbox sandbox;
  StubHttpServer proxy;
  StubHttpServer server;
  server.page("/direct", "direct");
  sandbox.Settings.SetUseProxy(false);
  sandbox.Settings.SetProxyAddress(QStringLiteral("127.0.0.1"));
  sandbox.Settings.SetProxyPort(proxy.port());
  const QByteArray saved = qgetenv("http_proxy");
  qputenv("http_proxy", proxy.base().toLatin1());
  const auto r = Fetch(server.url("/direct"), HttpRequest::Kind::Page, ReadLookupSettings(sandbox.Settings).Proxy);
  if (saved.isNull()) qunsetenv("http_proxy"); else qputenv("http_proxy", saved);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(proxy.requests.isEmpty());
  EXPECT_EQ(server.requests.size(), 1);
}

TEST(DecodeText, CharsetThenUtf8ThenWindows1252) {
  struct Case {
    QByteArray bytes, contentType;
    QString text;
  } cases[] = {
      {"caf\xC3\xA9", "", QStringLiteral("café")},
      {"caf\xE9 \x80", "", QStringLiteral("café €")},
      {"caf\xE9", "text/html; charset=ISO-8859-1", QStringLiteral("café")},
      {"\x93q\x94", "text/html; charset=windows-1252", QStringLiteral("“q”")},
      {"caf\xC3\xA9", "text/html; charset=\"utf-8\"", QStringLiteral("café")},
      {"plain", "text/html; charset=no-such-set", QStringLiteral("plain")},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::decodeText(c.bytes, c.contentType), c.text) << c.bytes.constData();
}

// A compressed body that unpacks to far more than any page (100 MB of zeros in 100 KB) is
// ended by the layer below, and the answer says so rather than "200 OK".
TEST(HttpRequest, ACompressionBombIsReportedAsOneNotAsOK) {
  const PeerResult bomb = runPython(
      "import sys,gzip\nsys.stdout.buffer.write(gzip.compress(b'\\0'*100000000).hex().encode())\n", {});
  ASSERT_TRUE(bomb.ran && bomb.exitCode == 0) << bomb.err.toStdString();
  StubHttpServer server;
  StubHttpServer::Response r;
  r.headers = {{"Content-Type", "image/jpeg"}, {"Content-Encoding", "gzip"}};
  r.body = QByteArray::fromHex(bomb.out.toLatin1());
  server.route("/bomb", r);
  for (const auto kind : {HttpRequest::Kind::Page, HttpRequest::Kind::Picture}) {
    const HttpResult result = Fetch(server.url("/bomb"), kind);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.contains("OK")) << result.error.toStdString();
    EXPECT_FALSE(result.error.isEmpty());
  }
}
