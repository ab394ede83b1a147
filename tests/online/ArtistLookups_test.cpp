// The biography and picture look-ups against a stub site whose pages follow the shapes
// the look-ups read: a search page, an artist page, an album list and an album page.
#include <gtest/gtest.h>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetPicThreadUnit.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"

namespace {

const QByteArray kArtistPage =
    "<html><body><table><tr><td>\n"
    "<IMG src=/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE width=120>\n"
    "<A href=/music/lyric.nsf/singerAllAlbums/7>All albums</A>\n"
    "<TD>Artist(Band):<FONT color=red><B>Blue Lake</B></FONT> <FONT>Born</FONT> <FONT>1990</FONT> "
    "Biography<BR>Line one &amp; two<br>Line &quot;three&quot; &LT;live&gt;<BR>\n"
    "<FONT size=1>footer</FONT></td></tr></table></body></html>";

struct ArtistSite {
  StubHttpServer server;
  QByteArray jpeg = PictureBytes("JPG");

  ArtistSite() {
    server.page("/search.php", "<html><body><b>Search Result:</b><br>\n<a href=" + server.base().toLatin1() +
                                   "/artist/blue-lake?SingerUnid=7>Blue Lake</a><br>\n"
                                   "<form name=\"form1\" method=\"submit\"><a href=/x?SingerUnid=9>no</a></form>");
    server.page("/artist/blue-lake", kArtistPage);
    server.page("/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE", jpeg, "image/jpeg");
    server.page("/music/lyric.nsf/singerAllAlbums/7",
                "<html><a href=/music/lyric.nsf/albums/daybreak?OpenDocument>Daybreak</a><br>\n"
                "<a href=/music/lyric.nsf/albums/nightfall?OpenDocument>Nightfall</a><br></html>");
    server.page("/music/lyric.nsf/albums/nightfall",
                "<html><IMG src=/music/lyric.nsf/CoverPicUnid/9/$file/cover.png border=0></html>");
    server.page("/music/lyric.nsf/CoverPicUnid/9/$file/cover.png", PictureBytes("PNG"), "image/png");
  }
  QString base() const { return server.base(); }
};

}  // namespace

TEST(GetBioThread, ReadsTheBiographyText) {
  LookupSandbox sandbox;
  ArtistSite site;
  QObject owner;
  auto* job = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  EXPECT_EQ(job->Biography, QStringLiteral("Line one & two\r\nLine \"three\" <live>"));
  ASSERT_EQ(site.server.requests.size(), 2);
  EXPECT_TRUE(site.server.requests[0].target.contains("/search.php?searchstr=Blue+Lake&category=artist"));
  EXPECT_EQ(site.server.requests[1].target, QByteArray("/artist/blue-lake?SingerUnid=7"));
  EXPECT_EQ(statuses.first(), QStringLiteral("Querying. Pass 1/2"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Querying. Pass 2/2")));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Processing")));
  EXPECT_EQ(statuses.last(), QStringLiteral("Data received"));
  EXPECT_FALSE(statuses.filter(QRegularExpression(QStringLiteral("^Receiving \\d+/\\d+ bytes$"))).isEmpty());
}

TEST(GetBioThread, ParseTable) {
  struct Case {
    const char* name;
    QString page;
    QString biography;
  } cases[] = {
      {"no heading", QStringLiteral("<html>nothing</html>"), QString()},
      {"error text", QStringLiteral("Artist(Band):<b> </FONT></FONT></FONT><BR>An Error occurred<FONT>"), QString()},
      {"row end", QStringLiteral("Artist(Band):<b> </FONT></FONT></FONT><BR>Text</TD></TR>more"), QStringLiteral("Text")},
      {"escaped entity", QStringLiteral("Artist(Band):<b> </FONT></FONT></FONT><BR>a &amp;lt; b<FONT>"),
       QStringLiteral("a &lt; b")},
  };
  for (const Case& c : cases) EXPECT_EQ(TGetBioThread::ParseBiography(c.page), c.biography) << c.name;
}

TEST(GetBioThread, NoResultOrAFailedPageGivesNoBiography) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/search.php", "<html><b>Search Result:</b> sorry, no record</html>");
  QObject owner;
  auto* job = new TGetBioThread(QStringLiteral("Nobody"), server.base(), {}, &owner);
  ASSERT_TRUE(RunJob(job));
  EXPECT_TRUE(job->Biography.isEmpty());
  EXPECT_EQ(server.requests.size(), 1);

  server.page("/search.php", "<b>Search Result:</b><a href=" + server.base().toLatin1() + "/gone>x</a>");
  auto* second = new TGetBioThread(QStringLiteral("Nobody"), server.base(), {}, &owner);
  ASSERT_TRUE(RunJob(second));
  EXPECT_TRUE(second->Biography.isEmpty());
  EXPECT_EQ(server.requests.size(), 3);
}

TEST(GetPicThread, ArtistPictureKeepsItsNameAsASafeJpeg) {
  LookupSandbox sandbox;
  ArtistSite site;
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  auto* job = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~pic 1.jpg"));
  EXPECT_EQ(readFileBytes(job->PictureFile), site.jpeg);
  EXPECT_EQ(statuses.filter(QStringLiteral("Querying. Pass")),
            (QStringList{QStringLiteral("Querying. Pass 1/3"), QStringLiteral("Querying. Pass 2/3"),
                         QStringLiteral("Querying. Pass 3/3")}));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Done")));
  EXPECT_EQ(statuses.last(), QStringLiteral("Data received"));

  // A second download never replaces the first picture.
  auto* again = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(again));
  EXPECT_EQ(again->PictureFile, folder + QStringLiteral("/~pic 1(1).jpg"));
  EXPECT_EQ(FilesIn(folder).size(), 2);
}

TEST(GetPicThread, AlbumCoverTakesFivePasses) {
  LookupSandbox sandbox;
  ArtistSite site;
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  auto* job = new TGetPicThread(1, site.base(), site.base(), {}, folder, QStringLiteral("nightfall"),
                                QStringLiteral("Blue Lake"), &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  QStringList passes;
  for (int i = 1; i <= 5; ++i) passes << QStringLiteral("Querying. Pass %1/5").arg(i);
  EXPECT_EQ(statuses.filter(QStringLiteral("Querying. Pass")), passes);
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~cover.png"));
  EXPECT_EQ(site.server.requests.last().path, QByteArray("/music/lyric.nsf/CoverPicUnid/9/$file/cover.png"));
}

TEST(GetPicThread, NoRecordMeansOneRequestAndNoPicture) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/search.php", "<b>Search Result:</b> Sorry, No Record was found for <a href=x?SingerUnid=1>x</a>");
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  auto* job = new TGetPicThread(0, server.base(), server.base(), {}, folder, QString(), QStringLiteral("X"), &owner);
  ASSERT_TRUE(RunJob(job));
  EXPECT_EQ(server.requests.size(), 1);
  EXPECT_TRUE(job->PictureFile.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
}

TEST(GetPicThread, PicturePathCannotLeaveTheTargetFolder) {
  LookupSandbox sandbox;
  ArtistSite site;
  site.server.page("/artist/blue-lake", "<td>\n<IMG src=/music/lyric.nsf/SingerPicUnid/7/$file/../../x width=1>");
  site.server.handler = nullptr;
  StubHttpServer::Response picture;
  picture.body = site.jpeg;
  site.server.route("/music/lyric.nsf/SingerPicUnid/7/$file/../../x", picture);
  site.server.route("/music/lyric.nsf/SingerPicUnid/x", picture);
  const QString folder = sandbox.Folder(QStringLiteral("deep/pics"));
  QObject owner;
  auto* job = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(job));
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~.._.._x.jpg"));
  EXPECT_EQ(FilesIn(sandbox.Folder(QStringLiteral("deep"))), QStringList{QStringLiteral("pics/~.._.._x.jpg")});
}

TEST(GetPicThread, NameTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/$file/pic+1.JPE", "~pic 1"},
      {"/a/$file/cover.jpg", "~cover"},
      {"/a/$file/../../x", "~../../x"},
      {"/a/no-marker.jpg", ""},
  };
  for (const auto& [path, stem] : cases)
    EXPECT_EQ(TGetPicThread::PictureStem(QString::fromLatin1(path)), QString::fromLatin1(stem)) << path;
}

TEST(ArtistLookups, SitesComeFromTheSettingsAndAnEmptyOneSendsNothing) {
  LookupSandbox sandbox;
  ArtistSite site;
  ScriptedDialogs dialogs;
  QObject owner;
  EXPECT_EQ(TGetBioThread::Create(QStringLiteral("Blue Lake"), &owner), nullptr);
  EXPECT_EQ(TGetPicThread::Create(0, QString(), QString(), QStringLiteral("Blue Lake"), &owner), nullptr);
  ASSERT_EQ(dialogs.shown.size(), 2);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("\"Biography Search Site\"")));
  EXPECT_TRUE(site.server.requests.isEmpty());

  sandbox.SetPreference(QStringLiteral("Biography Search Site"), site.base() + u'/');
  sandbox.SetPreference(QStringLiteral("Biography Site"), site.base());
  const QString dlpics = sandbox.Folder(QStringLiteral("dlpics"));
  sandbox.Settings.SetDLPicsPath(dlpics);
  auto* bio = TGetBioThread::Create(QStringLiteral("Blue Lake"), &owner);
  ASSERT_NE(bio, nullptr);
  ASSERT_TRUE(RunJob(bio));
  EXPECT_FALSE(bio->Biography.isEmpty());
  auto* pic = TGetPicThread::Create(0, QString(), QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_NE(pic, nullptr);
  ASSERT_TRUE(RunJob(pic));
  EXPECT_EQ(pic->PictureFile, dlpics + QStringLiteral("/~pic 1.jpg"));
}

// Pages written as most sites write them: quoted attributes, closed elements, self-closing
// line breaks. Every address is requested as the page means it, without its quotes.
TEST(ArtistLookups, OrdinaryHtmlWithQuotedLinks) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/search.php",
              "<html><body><p><b>Search Result:</b></p>\n"
              "<p><a class=\"hit\" href=\"/bio/artist.html?SingerUnid=7\">Blue Lake</a></p>\n"
              "<form name=\"form1\" method=\"submit\"><a href=\"/x?SingerUnid=9\">no</a></form></body></html>");
  server.page("/bio/artist.html",
              "<html><body><table><tr><td>Artist(Band):<font color=\"red\"><b>Blue Lake</b></font> "
              "<font>Born</font> <font>1990</font><br/>\n  A band &amp; more.<br />Second   line</td></tr></table>\n"
              "<img src=\"/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg\" alt=\"Blue Lake\">\n"
              "<a href='/music/lyric.nsf/singerAllAlbums/7'>All albums</a><font>footer</font></body></html>");
  server.page("/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg", PictureBytes("JPG"), "image/jpeg");
  server.page("/music/lyric.nsf/singerAllAlbums/7",
              "<ul><li><a href=\"/music/lyric.nsf/albums/1\">Daybreak</a></li>"
              "<li><a href=\"/music/lyric.nsf/albums/2\"><i>Nightfall</i> (2001)</a></li></ul>");
  server.page("/music/lyric.nsf/albums/2",
              "<p><img border=\"0\" src=\"/music/lyric.nsf/CoverPicUnid/9/$file/cover.png\"></p>");
  server.page("/music/lyric.nsf/CoverPicUnid/9/$file/cover.png", PictureBytes("PNG"), "image/png");
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;

  auto* bio = new TGetBioThread(QStringLiteral("Blue Lake"), server.base(), {}, &owner);
  ASSERT_TRUE(RunJob(bio));
  EXPECT_EQ(bio->Biography, QStringLiteral("A band & more.\r\nSecond line"));

  auto* picture = new TGetPicThread(0, server.base(), server.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(picture));
  EXPECT_EQ(picture->PictureFile, folder + QStringLiteral("/~pic.jpg"));

  auto* cover = new TGetPicThread(1, server.base(), server.base(), {}, folder, QStringLiteral("nightfall"),
                                  QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(cover));
  EXPECT_EQ(cover->PictureFile, folder + QStringLiteral("/~cover.png"));

  QList<QByteArray> paths;
  for (const auto& request : server.requests) paths << request.path;
  EXPECT_EQ(paths, (QList<QByteArray>{"/search.php", "/bio/artist.html",                                   // biography
                                      "/search.php", "/bio/artist.html",                                   // picture
                                      "/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg",                    //
                                      "/search.php", "/bio/artist.html",                                   // cover
                                      "/music/lyric.nsf/singerAllAlbums/7", "/music/lyric.nsf/albums/2",   //
                                      "/music/lyric.nsf/CoverPicUnid/9/$file/cover.png"}));
}

// A site that sends the look-up on to another service of this machine: nothing is asked of
// that service, and the user is told which site tried it.
TEST(ArtistLookups, ARedirectToAnotherServiceIsRefusedAndTheSiteNamed) {
  LookupSandbox sandbox;
  ScriptedDialogs dialogs;
  StubHttpServer site, other;
  other.page("/secret", "<b>Search Result:</b><a href=/x>x</a>");
  site.redirect("/search.php", "http://localhost:" + QByteArray::number(other.port()) + "/secret");
  QObject owner;
  auto* bio = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
  ASSERT_TRUE(RunJob(bio));
  EXPECT_TRUE(bio->Biography.isEmpty());
  EXPECT_TRUE(other.requests.isEmpty());
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(site.base())) << dialogs.shown[0].toStdString();
}
