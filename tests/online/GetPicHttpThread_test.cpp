// The cover picture download: only a real picture is written, under a new GUID name and
// its real extension, inside the target folder; every failure leaves no file.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "online/AbstractHttpThreadUnit.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"
#include "support/event_wait.h"

namespace {

// Compared whole with what the job showed, so each \r counts. The 404 row expects this text, while
// the 500 row expects the status line itself.
const QString kUnavailable = QStringLiteral(
    "The file could not be downloaded at the moment.\r\rEither the file has been removed\ror the server might be "
    "unavailable at the moment.");

// What is left of a finished run. It holds values, because the dialogs and the job's owner are
// locals of Download and are gone when it returns.
struct PicRun {
  QString FileName;
  QStringList Shown;
  QStringList Files;
};

// Runs one job to its end and gathers the outcome. CoverSite stays empty for direct picture
// addresses; the viewer page tests pass the stub server's base.
PicRun Download(StubHttpServer& Server, const QString& PathAndQuery, const QString& Folder,
                const QString& CoverSite = QString()) {
  // Stands before the job is made, so that a message from any stage of the run lands in its list.
  ScriptedDialogs dialogs;
  QObject owner;
  auto* job = new TGetPicHttpThread(Server.url(PathAndQuery).toString(), &owner);
  job->TargetFolder = Folder;
  job->CoverSite = CoverSite;
  RunJob(job);
  return {job->FileName, dialogs.shown, FilesIn(Folder)};
}

// Anchored at both ends, with upper-case hex digits only. Group 1 is the extension, and \w takes
// no dot, so a name ending in }.jpg matches with "jpg" while one ending in }.jpg.sh does not
// match.
const QRegularExpression kGuidName(QStringLiteral(R"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}\.(\w+)$)"));

}  // namespace

TEST(GetPicHttpThread, WritesOnlyRealPicturesUnderTheirRealExtension) {
  LookupSandbox sandbox;
  StubHttpServer server;
  const QByteArray jpeg = PictureBytes("JPG");
  const QByteArray png = PictureBytes("PNG");
  server.page("/covers/front.jpg", jpeg, "image/jpeg");
  // Path and content type both say JPEG while the bytes are PNG. The row expects "png", so the
  // extension has to come from the data.
  server.page("/covers/really-png.jpg", png, "image/jpeg");
  server.page("/covers/page.jpg", "<html><body>not here</body></html>", "text/html");
  server.status("/covers/gone.jpg", 404, "Not Found");
  server.status("/covers/broken.jpg", 500, "Internal Server Error");
  // An empty bytes field selects the failure checks, which read message; otherwise ext and bytes
  // are checked and message is not read.
  struct Case {
    const char* path;
    QByteArray bytes;  // empty: no file
    const char* ext;
    QString message;
  } cases[] = {
      {"/covers/front.jpg", jpeg, "jpg", {}},
      {"/covers/really-png.jpg", png, "png", {}},
      {"/covers/front.jpg?x=/../../a.sh", jpeg, "jpg", {}},
      {"/covers/page.jpg", {}, "", QStringLiteral("The downloaded data is not a picture.")},
      {"/covers/gone.jpg", {}, "", kUnavailable},
      {"/covers/broken.jpg", {}, "", QStringLiteral("500 Internal Server Error")},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh folder for each row, case0/pics, case1/pics and so on, so the file count of one row
    // can't include a picture from an earlier one.
    const QString folder = sandbox.Folder(QStringLiteral("case%1/pics").arg(n++));
    const PicRun run = Download(server, QString::fromLatin1(c.path), folder);
    if (c.bytes.isEmpty()) {
      EXPECT_TRUE(run.FileName.isEmpty()) << c.path;
      EXPECT_TRUE(run.Files.isEmpty()) << c.path;
      // Equality with a one-element list also fails on a second message or on none.
      EXPECT_EQ(run.Shown, QStringList{c.message}) << c.path;
      continue;
    }
    // Asserted rather than expected, since first() below needs a non-empty list.
    ASSERT_EQ(run.Files.size(), 1) << c.path;
    const auto m = kGuidName.match(run.Files.first());
    EXPECT_TRUE(m.hasMatch()) << run.Files.first().toStdString();
    EXPECT_EQ(m.captured(1), QString::fromLatin1(c.ext)) << c.path;
    EXPECT_EQ(run.FileName, folder + u'/' + run.Files.first());
    EXPECT_EQ(readFileBytes(run.FileName), c.bytes);
    EXPECT_TRUE(run.Shown.isEmpty());
    // Aimed at the row with ?x=/../../a.sh. From P/case2/pics that tail would climb to P/a.sh, and
    // path() plus "/.." names the same P.
    EXPECT_TRUE(FilesIn(QFileInfo(folder).path() + QStringLiteral("/..")).filter(QStringLiteral("a.sh")).isEmpty());
  }
}

TEST(GetPicHttpThread, ViewerPageNamesThePicture) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/view.php", "<html><img src=\"/cover/audio/12/front.jpg\" width=300></html>");
  server.page("/cover/audio/12/front.jpg", PictureBytes("JPG"), "image/jpeg");
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  const PicRun run = Download(server, QStringLiteral("/view.php?uid=12"), folder, server.base());
  // The order matters: the page is asked for first, then the picture its src names, resolved
  // against the server.
  EXPECT_EQ(server.targets(), (QList<QByteArray>{"/view.php?uid=12", "/cover/audio/12/front.jpg"}));
  EXPECT_EQ(run.Files.size(), 1);
  EXPECT_FALSE(run.FileName.isEmpty());
}

// A viewer page at the download cap is read off the window's thread: while it is read the
// window's thread answers events and the picture is not asked for yet.
TEST(GetPicHttpThread, AViewerPageAtTheCapIsReadWhileTheWindowsThreadStaysFree) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/view.php", AtTheDownloadCap("<img src=\"/cover/audio/12/front.jpg\" width=300>"));
  server.page("/cover/audio/12/front.jpg", PictureBytes("JPG"), "image/jpeg");
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  QObject owner;
  auto* job = new TGetPicHttpThread(server.url(QStringLiteral("/view.php?uid=12")).toString(), &owner);
  job->TargetFolder = folder;
  job->CoverSite = server.base();
  ExpectEachPageReadOffTheWindowsThread(job, server, 1);
  EXPECT_EQ(server.targets(), (QList<QByteArray>{"/view.php?uid=12", "/cover/audio/12/front.jpg"}));
  EXPECT_EQ(QFileInfo(job->FileName).dir(), QDir(folder));
}

// The image's src lies outside /cover/audio/, so the job must not ask for it, although CoverSite
// is set as in the tests above.
TEST(GetPicHttpThread, ViewerPageWithoutTheMarkerEndsAfterOneRequest) {
  LookupSandbox sandbox;
  StubHttpServer server;
  server.page("/view.php", "<html><img src=\"/elsewhere/front.jpg\"></html>");
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  const PicRun run = Download(server, QStringLiteral("/view.php?uid=12"), folder, server.base());
  EXPECT_EQ(server.requests.size(), 1);
  EXPECT_TRUE(run.FileName.isEmpty());
  EXPECT_TRUE(run.Files.isEmpty());
}

TEST(GetPicHttpThread, StallHugeBodyAndRedirectToAFileLeaveNoFile) {
  LookupSandbox sandbox;
  // Set before the jobs run, so that the stalled answer ends after about a second instead of
  // holding up the test.
  platform::HttpRequest::setDefaultTimeoutMs(1000);
  StubHttpServer server;
  StubHttpServer::Response stall;
  stall.stall = true;
  server.route("/stall.jpg", stall);
  StubHttpServer::Response huge;
  huge.body = QByteArray(30 * 1024 * 1024, '\xFF');
  // Without a declared length the client can learn the size of these 31,457,280 bytes only while
  // they arrive.
  huge.sendLength = false;
  server.route("/huge.jpg", huge);
  server.redirect("/moved.jpg", "file:///etc/hostname");
  int n = 0;
  for (const char* path : {"/stall.jpg", "/huge.jpg", "/moved.jpg"}) {
    const QString folder = sandbox.Folder(QStringLiteral("f%1").arg(n++));
    const PicRun run = Download(server, QString::fromLatin1(path), folder);
    EXPECT_TRUE(run.FileName.isEmpty()) << path;
    EXPECT_TRUE(run.Files.isEmpty()) << path;
    // Only the number of messages is checked, as the three failures have different causes.
    EXPECT_EQ(run.Shown.size(), 1) << path;
  }
}

TEST(GetPicHttpThread, AbortMidBodyLeavesNoFileAndNothingArrivesLater) {
  LookupSandbox sandbox;
  StubHttpServer server;
  StubHttpServer::Response half;
  // A real PNG start padded with zero bytes to 200000, so the abort falls in a body that began as
  // a picture.
  half.body = PictureBytes("PNG").leftJustified(200000, '\0');
  half.stallAfter = 100;
  server.route("/half.png", half);
  const QString folder = sandbox.Folder(QStringLiteral("pics"));
  ScriptedDialogs dialogs;
  QObject owner;
  auto* job = new TGetPicHttpThread(server.url(QStringLiteral("/half.png")).toString(), &owner);
  job->TargetFolder = folder;
  QSignalSpy ended(job, &TAbstractHttpThread::OnTerminate);
  QSignalSpy status(job, &TAbstractHttpThread::OnStatus);
  // Aborts from inside the job's own status signal, once receiving has been reported. With the job
  // as context object, the connection ends with it.
  QObject::connect(job, &TAbstractHttpThread::OnStatus, job, [job](QObject*, const QString& text) {
    if (text.startsWith(QStringLiteral("Receiving picture information"))) job->abort();
  });
  job->Start();
  // Polls Terminated() because an aborted job is expected not to emit OnTerminate, so waiting for
  // that signal would run to the ceiling.
  EXPECT_TRUE(QTest::qWaitFor([&] { return job->Terminated(); }, kEventCeilingMs));
  // Lets late events arrive before the checks; without it a signal, file or dialog that follows
  // the abort would go unnoticed.
  Settle();
  EXPECT_EQ(ended.count(), 0);
  EXPECT_TRUE(job->FileName.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}
