// The biography look-up as the user meets it, through a proxy that looks names up itself,
// when the site's search page links to a name that a hostile name server turns to this
// machine after the check, or to another address of this machine. Names are answered by a
// script, and the proxy stands a local server in for the public address.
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
