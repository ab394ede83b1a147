// The biography and picture look-ups against a stub site whose pages follow the shapes
// the look-ups read: a search page, an artist page, an album list and an album page.
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "online/GetBioThreadUnit.h"
#include "online/GetPicThreadUnit.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"

namespace {

// Tag case, unquoted attributes and the upper-case &LT; are mixed on purpose, as the look-ups must
// cope with them. The biography starts at the first <BR> after the heading's three closing FONT
// tags, so the word "Biography" before that break is not part of it, and it ends at the next
// <FONT, so "footer" is left out too.
const QByteArray kArtistPage =
    "<html><body><table><tr><td>\n"
    "<IMG src=/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE width=120>\n"
    "<A href=/music/lyric.nsf/singerAllAlbums/7>All albums</A>\n"
    "<TD>Artist(Band):<FONT color=red><B>Blue Lake</B></FONT> <FONT>Born</FONT> <FONT>1990</FONT> "
    "Biography<BR>Line one &amp; two<br>Line &quot;three&quot; &LT;live&gt;<BR>\n"
    "<FONT size=1>footer</FONT></td></tr></table></body></html>";

// A stub site that serves the whole chain for artist 7: search, artist page, picture, album list,
// album, cover. Tests replace single pages after construction to bend one step of the chain and
// leave the others working.
struct ArtistSite {
  StubHttpServer server;
  // Kept as a member so that a test can compare the saved file with the served bytes, or serve the
  // same picture under another path.
  QByteArray jpeg = PictureBytes("JPG");

  ArtistSite() {
    // The first link is the hit. The one inside form1 also carries a SingerUnid, but it lies
    // outside the results and must not be taken; no page is registered for it.
    server.page("/search.php", "<html><body><b>Search Result:</b><br>\n<a href=" + server.base().toLatin1() +
                                   "/artist/blue-lake?SingerUnid=7>Blue Lake</a><br>\n"
                                   "<form name=\"form1\" method=\"submit\"><a href=/x?SingerUnid=9>no</a></form>");
    server.page("/artist/blue-lake", kArtistPage);
    server.page("/music/lyric.nsf/SingerPicUnid/7/$file/pic+1.JPE", jpeg, "image/jpeg");
    // Two albums, of which only nightfall has a page below, so taking the first link instead of
    // the wanted album would find no cover.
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
  // Parent of the job, declared after the site so that it is destroyed first and takes the job
  // with it while the server still exists.
  QObject owner;
  auto* job = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  // Each <BR> between lines becomes \r\n, the entities are decoded whatever their case, and the
  // break before the footer leaves no empty line at the end.
  EXPECT_EQ(job->Biography, QStringLiteral("Line one & two\r\nLine \"three\" <live>"));
  ASSERT_EQ(site.server.requests.size(), 2);
  // The space in the artist's name goes out as a plus sign in the query.
  EXPECT_TRUE(site.server.requests[0].target.contains("/search.php?searchstr=Blue+Lake&category=artist"));
  // The link's query string is kept in the request, although the stub finds the page by its path
  // alone.
  EXPECT_EQ(site.server.requests[1].target, QByteArray("/artist/blue-lake?SingerUnid=7"));
  EXPECT_EQ(statuses.first(), QStringLiteral("Querying. Pass 1/2"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Querying. Pass 2/2")));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Processing")));
  EXPECT_EQ(statuses.last(), QStringLiteral("Data received"));
  // The byte counts vary with the transfer, so only the form of the progress text is checked, and
  // that it came at least once.
  EXPECT_FALSE(statuses.filter(QRegularExpression(QStringLiteral("^Receiving \\d+/\\d+ bytes$"))).isEmpty());
}

// ParseBiography is called directly on page texts, without a server. Each row has the heading and
// three closing FONT tags before its break, except the first, which shows that a page without the
// heading gives an empty text. The error row shows that a site's error message is not passed off
// as a biography, and the row end shows the second place where the text may stop. Entities are
// decoded once only: "&amp;lt;" becomes "&lt;" and must not go on to become "<".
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

// Finding nothing is a normal end of the job: RunJob still succeeds in both halves and only the
// empty Biography tells the result.
TEST(GetBioThread, NoResultOrAFailedPageGivesNoBiography) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/search.php", "<html><b>Search Result:</b> sorry, no record</html>");
  QObject owner;
  auto* job = new TGetBioThread(QStringLiteral("Nobody"), server.base(), {}, &owner);
  ASSERT_TRUE(RunJob(job));
  EXPECT_TRUE(job->Biography.isEmpty());
  // Without a link to follow, the look-up stops after the search page.
  EXPECT_EQ(server.requests.size(), 1);

  // Replaces the search page with one whose link leads to an address the stub has no page for.
  server.page("/search.php", "<b>Search Result:</b><a href=" + server.base().toLatin1() + "/gone>x</a>");
  auto* second = new TGetBioThread(QStringLiteral("Nobody"), server.base(), {}, &owner);
  ASSERT_TRUE(RunJob(second));
  EXPECT_TRUE(second->Biography.isEmpty());
  // The request list runs on over both jobs: one search from the first, then a search and the
  // failed page from the second.
  EXPECT_EQ(server.requests.size(), 3);
}

TEST(GetPicThread, ArtistPictureKeepsItsNameAsASafeJpeg) {
  LookupSandbox sandbox;
  ArtistSite site;
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  // Mode 0 asks for the artist's picture; the album name is left empty.
  auto* job = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  // The name is what follows "$file/" in the address: "pic+1.JPE" loses its extension, the plus
  // becomes a space, a tilde goes in front and the extension is written as .jpg.
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~pic 1.jpg"));
  EXPECT_EQ(readFileBytes(job->PictureFile), site.jpeg);
  // Three passes: the search page, the artist page and the picture itself.
  EXPECT_EQ(statuses.filter(QStringLiteral("Querying. Pass")),
            (QStringList{QStringLiteral("Querying. Pass 1/3"), QStringLiteral("Querying. Pass 2/3"),
                         QStringLiteral("Querying. Pass 3/3")}));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Done")));
  EXPECT_EQ(statuses.last(), QStringLiteral("Data received"));

  // A second download never replaces the first picture.
  auto* again = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(again));
  // The name is taken already, so a number goes in before the extension: "~pic 1.jpg" becomes
  // "~pic 1(1).jpg".
  EXPECT_EQ(again->PictureFile, folder + QStringLiteral("/~pic 1(1).jpg"));
  EXPECT_EQ(FilesIn(folder).size(), 2);
}

TEST(GetPicThread, AlbumCoverTakesFivePasses) {
  LookupSandbox sandbox;
  ArtistSite site;
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  // Mode 1 asks for the cover of the named album, which needs the album list and the album page on
  // top of the steps for an artist picture.
  auto* job = new TGetPicThread(1, site.base(), site.base(), {}, folder, QStringLiteral("nightfall"),
                                QStringLiteral("Blue Lake"), &owner);
  QStringList statuses;
  ASSERT_TRUE(RunJob(job, &statuses));
  QStringList passes;
  // The passes are the search page, artist page, album list, album page and cover, each reported
  // once and in this order.
  for (int i = 1; i <= 5; ++i) passes << QStringLiteral("Querying. Pass %1/5").arg(i);
  EXPECT_EQ(statuses.filter(QStringLiteral("Querying. Pass")), passes);
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~cover.png"));
  EXPECT_EQ(site.server.requests.last().path, QByteArray("/music/lyric.nsf/CoverPicUnid/9/$file/cover.png"));
}

TEST(GetPicThread, NoRecordMeansOneRequestAndNoPicture) {
  LookupSandbox sandbox;
  StubHttpServer server;
  // The page holds a link with a SingerUnid as well, so this shows that the "no record" message
  // outweighs a link that would otherwise count as a hit.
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
  // The picture's address has "../../x" after the "$file/" marker, the part from which the local
  // file name is made.
  site.server.page("/artist/blue-lake", "<td>\n<IMG src=/music/lyric.nsf/SingerPicUnid/7/$file/../../x width=1>");
  site.server.handler = nullptr;
  StubHttpServer::Response picture;
  picture.body = site.jpeg;
  // The picture is served under the address as written and, on the next lines, under the one left
  // once the dot segments are resolved: "7/$file/../../x" under SingerPicUnid comes down to
  // "SingerPicUnid/x". The download therefore succeeds whichever form is requested, and the test
  // really gets as far as naming a file.
  site.server.route("/music/lyric.nsf/SingerPicUnid/7/$file/../../x", picture);
  site.server.route("/music/lyric.nsf/SingerPicUnid/x", picture);
  const QString folder = sandbox.Folder(QStringLiteral("deep/pics"));
  QObject owner;
  auto* job = new TGetPicThread(0, site.base(), site.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(job));
  // The slashes of "../../x" become underscores, so the whole remainder is one file name within
  // the folder.
  EXPECT_EQ(job->PictureFile, folder + QStringLiteral("/~.._.._x.jpg"));
  // Lists the parent folder, subfolders included, so that a file written beside "pics" instead of
  // in it would show up.
  EXPECT_EQ(FilesIn(sandbox.Folder(QStringLiteral("deep"))), QStringList{QStringLiteral("pics/~.._.._x.jpg")});
}

// PictureStem only cuts the name out of the address. In the third row the slashes are still there,
// as they are replaced later, when the file is named, and a dot followed by a slash does not count
// as the start of an extension. Without the "$file/" marker the stem is empty.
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
  // With no site set, Create shows a message and returns null, so callers must check the result
  // before they use the job.
  EXPECT_EQ(TGetBioThread::Create(QStringLiteral("Blue Lake"), &owner), nullptr);
  EXPECT_EQ(TGetPicThread::Create(0, QString(), QString(), QStringLiteral("Blue Lake"), &owner), nullptr);
  // One message from each of the two Create calls.
  ASSERT_EQ(dialogs.shown.size(), 2);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("\"Biography Search Site\"")));
  EXPECT_TRUE(site.server.requests.isEmpty());

  // The slash at the end is deliberate: a site entered with one must still lead to the same pages.
  sandbox.SetPreference(QStringLiteral("Biography Search Site"), site.base() + u'/');
  sandbox.SetPreference(QStringLiteral("Biography Site"), site.base());
  const QString dlpics = sandbox.Folder(QStringLiteral("dlpics"));
  // The picture job below is given no folder, so its file goes to the one set here.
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
  // Besides the quotes, this page has both spellings of the self-closing break, a line break with
  // indentation before the text and a run of spaces inside it.
  server.page("/bio/artist.html",
              "<html><body><table><tr><td>Artist(Band):<font color=\"red\"><b>Blue Lake</b></font> "
              "<font>Born</font> <font>1990</font><br/>\n  A band &amp; more.<br />Second   line</td></tr></table>\n"
              "<img src=\"/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg\" alt=\"Blue Lake\">\n"
              "<a href='/music/lyric.nsf/singerAllAlbums/7'>All albums</a><font>footer</font></body></html>");
  server.page("/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg", PictureBytes("JPG"), "image/jpeg");
  // The addresses hold only numbers, so the album can be found only by its link text, which here
  // is partly in an <i> element and followed by a year.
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
  // Runs of white space shrink to one space and those at the start of the text go; only the <br />
  // between the two lines gives \r\n.
  EXPECT_EQ(bio->Biography, QStringLiteral("A band & more.\r\nSecond line"));

  auto* picture = new TGetPicThread(0, server.base(), server.base(), {}, folder, QString(), QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(picture));
  EXPECT_EQ(picture->PictureFile, folder + QStringLiteral("/~pic.jpg"));

  // The lower-case "nightfall" must match the link text "Nightfall (2001)", so case and the added
  // year do not stand in the way.
  auto* cover = new TGetPicThread(1, server.base(), server.base(), {}, folder, QStringLiteral("nightfall"),
                                  QStringLiteral("Blue Lake"), &owner);
  ASSERT_TRUE(RunJob(cover));
  EXPECT_EQ(cover->PictureFile, folder + QStringLiteral("/~cover.png"));

  QList<QByteArray> paths;
  for (const auto& request : server.requests) paths << request.path;
  // Each look-up starts again from the search page; nothing is carried over from the one before.
  // The other album's page is not requested.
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
  // Shaped like a search page with a hit, so a look-up that did follow the redirect would find
  // something to go on with.
  other.page("/secret", "<b>Search Result:</b><a href=/x>x</a>");
  site.redirect("/search.php", "http://localhost:" + QByteArray::number(other.port()) + "/secret");
  QObject owner;
  auto* bio = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
  // A refused redirect still ends the job in the normal way, with an empty result and one message.
  ASSERT_TRUE(RunJob(bio));
  EXPECT_TRUE(bio->Biography.isEmpty());
  EXPECT_TRUE(other.requests.isEmpty());
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(site.base())) << dialogs.shown[0].toStdString();
}

// The addresses the site's pages choose (the artist page a search page links to, the album
// list, the album, the picture) are followed only where a redirect from that page could go.
// The site is on this machine here, so the rule shows as "no other port of the same host"
// (under any of its names) and "web addresses only": the other service, which would
// answer every request with what the look-up wants, hears nothing, no result comes from
// it, and the user is told which site linked where.
TEST(ArtistLookups, ALinkToAnotherPortOfTheSameHostOrToNoWebAddressIsNotFollowed) {
  LookupSandbox sandbox;
  StubHttpServer other;
  // Answers every path: a picture for addresses with "$file/", otherwise one page that serves as
  // artist page, album list and album page at once. Whichever step strayed here would find what it
  // needs, so an empty result can come only from the refusal.
  other.handler = [](const StubHttpServer::Request& request) {
    StubHttpServer::Response r;
    const bool picture = request.path.contains("$file/");
    r.body = picture ? PictureBytes("JPG") : QByteArray(kArtistPage) + "<a href=/music/lyric.nsf/albums/nightfall>Nightfall</a>"
                                                                         "<IMG src=/music/lyric.nsf/CoverPicUnid/9/$file/c.png>";
    r.headers.append(qMakePair(QByteArray("Content-Type"), picture ? QByteArray("image/jpeg") : QByteArray("text/html")));
    return r;
  };
  const QByteArray elsewhere = "127.0.0.1:" + QByteArray::number(other.port());
  const QByteArray localhost = "localhost:" + QByteArray::number(other.port());
  enum Job { Bio, ArtistPicture, AlbumCover };
  // Each row replaces one page of a fresh ArtistSite, so the steps before that page work normally
  // and the look-up meets the foreign link exactly there. For the file address, which the other
  // server could not hear of, the empty result and the message are the evidence.
  const struct {
    const char* name;
    Job job;
    QByteArray path, page;  // the site's page that links elsewhere
  } cases[] = {
      {"search page to an artist page", Bio, "/search.php",
       "<b>Search Result:</b><a href=http://" + elsewhere + "/artist?SingerUnid=7>Blue Lake</a>"},
      {"search page, no scheme, another name", Bio, "/search.php",
       "<b>Search Result:</b><a href=//" + localhost + "/artist?SingerUnid=7>Blue Lake</a>"},
      {"search page to a file", Bio, "/search.php", "<b>Search Result:</b><a href=file:///etc/passwd>Blue Lake</a>"},
      {"search page to ftp", ArtistPicture, "/search.php",
       "<b>Search Result:</b><a href=ftp://" + elsewhere + "/artist?SingerUnid=7>Blue Lake</a>"},
      {"artist page to a picture", ArtistPicture, "/artist/blue-lake",
       "<IMG src=http://" + elsewhere + "/music/lyric.nsf/SingerPicUnid/7/$file/pic.jpg>"},
      {"artist page to an album list", AlbumCover, "/artist/blue-lake",
       "<A href=http://" + localhost + "/music/lyric.nsf/singerAllAlbums/7>All albums</A>"},
      {"album list to an album", AlbumCover, "/music/lyric.nsf/singerAllAlbums/7",
       "<a href=http://" + elsewhere + "/music/lyric.nsf/albums/nightfall>Nightfall</a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArtistSite site;
    site.server.page(c.path, "<html>" + c.page + "</html>");
    ScriptedDialogs dialogs;
    const QString folder = sandbox.Folder(QStringLiteral("pics"));
    QObject owner;
    // A value no job gives, so that the check for an empty result below cannot pass merely because
    // nothing was assigned.
    QString result = QStringLiteral("unset");
    if (c.job == Bio) {
      auto* job = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
      ASSERT_TRUE(RunJob(job));
      result = job->Biography;
    } else {
      auto* job = new TGetPicThread(c.job == AlbumCover ? 1 : 0, site.base(), site.base(), {}, folder,
                                    QStringLiteral("nightfall"), QStringLiteral("Blue Lake"), &owner);
      ASSERT_TRUE(RunJob(job));
      result = job->PictureFile;
    }
    EXPECT_TRUE(result.isEmpty()) << result.toStdString();
    EXPECT_TRUE(FilesIn(folder).isEmpty());
    EXPECT_TRUE(other.requests.isEmpty());
    // Exactly one message: the refused link ends the look-up, with no second complaint about the
    // missing result.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("The site ") + site.base() + QStringLiteral(" links to ")))
        << dialogs.shown[0].toStdString();
  }
}

// Pages at the download cap (a 4 MB search page, artist page, album list and album page) are
// read off the window's thread, one after the other: while each is read, the window's
// thread answers events and the look-up waits for the read before it asks for anything
// more. The look-ups still find what the pages hold.
TEST(ArtistLookups, PagesAtTheCapAreReadWhileTheWindowsThreadStaysFree) {
  LookupSandbox sandbox;
  ArtistSite site;
  site.server.page("/search.php", AtTheDownloadCap("<b>Search Result:</b><br>\n<a href=/artist/blue-lake?SingerUnid=7>Blue Lake</a>"));
  site.server.page("/artist/blue-lake", AtTheDownloadCap(kArtistPage));
  site.server.page("/music/lyric.nsf/singerAllAlbums/7",
                   AtTheDownloadCap("<a href=/music/lyric.nsf/albums/nightfall?OpenDocument>Nightfall</a>"));
  site.server.page("/music/lyric.nsf/albums/nightfall",
                   AtTheDownloadCap("<IMG src=/music/lyric.nsf/CoverPicUnid/9/$file/cover.png border=0>"));
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;

  auto* bio = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, &owner);
  // Two pages are read: the search page and the artist page.
  ExpectEachPageReadOffTheWindowsThread(bio, site.server, 2);
  EXPECT_EQ(bio->Biography, QStringLiteral("Line one & two\r\nLine \"three\" <live>"));

  auto* cover = new TGetPicThread(1, site.base(), site.base(), {}, folder, QStringLiteral("nightfall"),
                                  QStringLiteral("Blue Lake"), &owner);
  // Four, although the look-up takes five passes: the last one fetches the cover, which is a
  // picture and not a page to be read.
  ExpectEachPageReadOffTheWindowsThread(cover, site.server, 4);
  EXPECT_EQ(cover->PictureFile, folder + QStringLiteral("/~cover.png"));
}

// A job dropped while one of its pages is being read (the editor drops its look-up when it
// moves to another file or goes away) or freed with its window hears nothing later: no
// result, no status, no further request; the read ends on its own copy of the page.
TEST(ArtistLookups, AJobDroppedOrFreedWhileItsPageIsReadHearsNothingLater) {
  LookupSandbox sandbox;
  ArtistSite site;
  ScriptedDialogs dialogs;
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  // Six runs: each of the two ways to lose the job, with the biography, the artist picture and the
  // album cover. All three kinds read the search page and then the artist page, so the same gate
  // steps fit them all.
  for (const bool freeTheWindow : {false, true}) {
    for (const int mode : {-1, 0, 1}) {  // -1: the biography
      SCOPED_TRACE(std::string(freeTheWindow ? "window freed, " : "job dropped, ") + std::to_string(mode));
      // Holds each page read on its worker thread until released, which lets the test drop the job
      // at a known moment. The number given to WaitHeld counts the reads of this run from its
      // start, so the second page is 2 even after the first was released.
      OffThreadGate gate;
      auto window = std::make_unique<QWidget>();
      // Turns null when the job is deleted, which the last check of the run relies on.
      QPointer<TAbstractHttpThread> job;
      if (mode < 0) job = new TGetBioThread(QStringLiteral("Blue Lake"), site.base(), {}, window.get());
      else job = new TGetPicThread(mode, site.base(), site.base(), {}, folder, QStringLiteral("nightfall"),
                                   QStringLiteral("Blue Lake"), window.get());
      int heard = 0;
      QObject::connect(job, &TAbstractHttpThread::OnStatus, [&heard](QObject*, const QString&) { ++heard; });
      QObject::connect(job, &TAbstractHttpThread::OnTerminate, [&heard](QObject*) { ++heard; });
      job->Start();
      ASSERT_TRUE(gate.WaitHeld(1));  // the search page
      gate.ReleaseOne();
      ASSERT_TRUE(gate.WaitHeld(2));  // the artist page, being read now
      // The site is shared by all runs and its request list keeps growing, so the count is noted
      // here rather than compared with a fixed number.
      const qsizetype requests = site.server.requests.size();
      // Forgets the statuses of the steps so far; from here on a single signal is one too many.
      heard = 0;
      if (freeTheWindow) window.reset();
      else DiscardJob(job);
      // The held read has to be let go before the wait below, or the pool could not finish.
      gate.Release();
      ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
      // Lets events already queued for the window's thread arrive, so that a late result would be
      // counted before the checks.
      Settle();
      EXPECT_EQ(heard, 0);
      EXPECT_EQ(site.server.requests.size(), requests);
      EXPECT_TRUE(job.isNull());
    }
  }
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}
