// The biography look-up as the user meets it, through a proxy that looks names up itself,
// when the site's search page links to a name that a hostile name server turns to this
// machine after the check, or to another address of this machine, or to a site on a server
// that hosts sites by name. Names are answered by a script; the test proxy stands a local
// server in for the public address, and a standard proxy (tinyproxy) is the peer.
#include <QHostAddress>
#include <gtest/gtest.h>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "online/GetBioThreadUnit.h"
#include "platform/http.h"
#include "support/event_wait.h"
#include "support/forward_proxy.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_hosts.h"
#include "support/stub_http_server.h"
#include "support/tiny_proxy.h"

namespace {

QByteArray ArtistPage(const QByteArray& biography) {
  return "<html><table><tr><td>Artist(Band):<FONT><B>Blue Lake</B></FONT> <FONT>Born</FONT> <FONT>1990</FONT> "
         "Biography<BR>" +
         biography + "<FONT size=1>footer</FONT></td></tr></table></html>";
}

// The site, asked by its name through the proxy; a public server and a service of this
// machine that would both answer with an artist page.
struct Rig {
  LookupSandbox sandbox;
  ScriptedDialogs dialogs;
  ScriptedHosts hosts;
  StubHttpServer site, outside, inside;
  ForwardProxy proxy{[this](const QString& name) { return hosts.lookUp(name); }};

  Rig() {
    // Every request here is expected to answer: a minute, however busy the machine, in place
    // of the sandbox's short time-out for stalling servers (which it restores).
    platform::HttpRequest::setDefaultTimeoutMs(kEventCeilingMs);
    hosts.answer(QStringLiteral("bio.test"), {{QStringLiteral("127.0.0.1")}});
    outside.page("/artist", ArtistPage("From the site's server"));
    inside.page("/artist", ArtistPage("From this machine"));
  }
  // The search page's result links to the artist page at host, on this machine's service's port.
  void LinkTo(const QString& host) {
    const QByteArray artistPage = QStringLiteral("http://%1:%2/artist").arg(host).arg(inside.port()).toLatin1();
    site.page("/search.php", "<html><b>Search Result:</b><br><a href=" + artistPage + ">Blue Lake</a></html>");
  }
  QString Run() {
    QObject owner;
    auto* job = new TGetBioThread(QStringLiteral("Blue Lake"), QStringLiteral("http://bio.test:%1").arg(site.port()),
                                  proxy.settings(), &owner);
    EXPECT_TRUE(RunJob(job));
    return job->Biography;
  }
};

}  // namespace

// The artist page comes from the address that was judged; the proxy's own look-up, which
// would now answer this machine, never happens, and the service there hears nothing.
TEST(LookupPinned, TheArtistPageComesFromTheAddressThatWasJudged) {
  Rig rig;
  rig.LinkTo(QStringLiteral("rebind.test"));
  rig.hosts.answer(QStringLiteral("rebind.test"), {{QStringLiteral("203.0.113.50")}, {QStringLiteral("127.0.0.1")}});
  rig.proxy.route(QHostAddress(QStringLiteral("203.0.113.50")), rig.inside.port(), rig.outside.port());
  EXPECT_EQ(rig.Run(), QStringLiteral("From the site's server"));
  EXPECT_TRUE(rig.inside.requests.isEmpty());
  EXPECT_TRUE(rig.dialogs.shown.isEmpty());
}

// A link to another address of this machine (a public one here) is not followed: no
// biography, the user is told which site linked where, and nothing is asked there.
TEST(LookupPinned, AnArtistPageOnAnotherAddressOfThisMachineIsNotFollowed) {
  Rig rig;
  rig.hosts.machine.append(QHostAddress(QStringLiteral("203.0.113.7")));
  rig.hosts.answer(QStringLiteral("mine.test"), {{QStringLiteral("203.0.113.7")}});
  rig.proxy.route(QHostAddress(QStringLiteral("203.0.113.7")), rig.inside.port(), rig.outside.port());
  for (const QString& host : {QStringLiteral("mine.test"), QStringLiteral("203.0.113.7")}) {
    SCOPED_TRACE(host.toStdString());
    rig.LinkTo(host);
    rig.dialogs.shown.clear();
    EXPECT_TRUE(rig.Run().isEmpty());
    ASSERT_EQ(rig.dialogs.shown.size(), 1);
    EXPECT_TRUE(rig.dialogs.shown[0].contains(QStringLiteral("it leads to this computer"))) << rig.dialogs.shown[0].toStdString();
  }
  EXPECT_TRUE(rig.outside.requests.isEmpty());
  EXPECT_TRUE(rig.inside.requests.isEmpty());
}

// Through a standard proxy, which takes a request line's host over the Host header, the
// artist page comes from the site the search page's link names, on a server that hosts
// sites by name (the search site is another of its sites). A proxy that tunnels only to
// port 443 cannot reach the named site at the address that was checked: no biography, and
// the user is told which link was not followed and why.
TEST(LookupPinned, ThroughAStandardProxyTheArtistPageComesFromTheSiteTheLinkNames) {
  LookupSandbox sandbox;
  platform::HttpRequest::setDefaultTimeoutMs(kEventCeilingMs);
  ScriptedDialogs dialogs;
  ScriptedHosts hosts;
  hosts.answer(QStringLiteral("bio.example"), {{QStringLiteral("127.0.0.1")}});
  StubHttpServer server;
  const QByteArray named = "bio.example:" + QByteArray::number(server.port());
  server.handler = [&](const StubHttpServer::Request& request) {
    StubHttpServer::Response r;
    const bool onNamedSite = request.headers.value("host") == named;
    if (request.path == "/search.php")
      r.body = "<html><b>Search Result:</b><br><a href=http://" + named + "/artist>Blue Lake</a></html>";
    else
      r.body = ArtistPage(onNamedSite ? "From the named site" : "From another site");
    return r;
  };
  for (const bool tunnels : {true, false}) {
    SCOPED_TRACE(tunnels ? "tunnels" : "tunnels only to port 443");
    TinyProxy proxy(tunnels ? TinyProxy::Options{} : TinyProxy::Options{{443}, {}, {}});
    ASSERT_TRUE(proxy.running()) << proxy.error().toStdString();
    dialogs.shown.clear();
    server.requests.clear();
    QObject owner;
    auto* job = new TGetBioThread(QStringLiteral("Blue Lake"), server.base(), proxy.settings(), &owner);
    ASSERT_TRUE(RunJob(job));
    if (tunnels) {
      EXPECT_EQ(job->Biography, QStringLiteral("From the named site"));
      EXPECT_TRUE(dialogs.shown.isEmpty());
    } else {
      EXPECT_TRUE(job->Biography.isEmpty());
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_TRUE(dialogs.shown[0].startsWith(
          QStringLiteral("The site %1 links to http://%2/artist, which is not followed: the proxy refused to open a "
                         "connection to 127.0.0.1:%3")
              .arg(server.base(), QString::fromLatin1(named))
              .arg(server.port())))
          << dialogs.shown[0].toStdString();
      EXPECT_EQ(server.requests.size(), 1);  // the search page alone
    }
  }
}
