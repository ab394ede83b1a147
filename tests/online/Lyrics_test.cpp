// The lyrics search: its request job against a stub site, and the dialog headless.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "JobRunner.h"
#include "LookupSandbox.h"
#include "online/GetLyricsThreadUnit.h"
#include "online/GetLyricsToolBaseFormUnit.h"
#include "platform/http.h"
#include "support/off_thread_gate.h"
#include "support/scripted_dialogs.h"
#include "support/stub_http_server.h"

namespace {

const QByteArray kFirstPage =
    "<html><h1>Search results for <b>rain</b></h1>\n"
    "<a href=\"lyrics/blue-lake/rain.html\">Rain</a> <font class=smallFont>Blue Lake<br>\n"
    "<a href=\"lyrics/blue-lake/rain-again.html\">Rain</a> <font class=smallFont>Blue Lake<br>\n"
    "<a href=\"index.php?search=rain&page=2\">More results</a><br>\n"
    "<a href=\"lyrics/other/rain.html\">Rain Song</a> <font class=smallFont>Other<br>\n"
    "<a href=\"lyrics/other/rain.html\">Rain Song Live</a> <font class=smallFont>Other<br>\n"
    "<a href=\"http://ads.test/click?rain\">Rain ringtones</a> <font class=smallFont>Ad<br>\n"
    "</html>";

const QByteArray kNestedPage =
    "<html>Search results for rain, page 2\n"
    "<a href=\"lyrics/third/rain.html\">Rain Dance</a> <font class=smallFont>Third<br>\n"
    "<a href=\"http://ads.test/more\">More ringtones</a> <font class=smallFont>Ad<br>\n"
    "<a href=\"index.php?search=rain&page=3\">Even more</a><br>\n"
    "</html>";

const QByteArray kLyricsPage =
    "<html><table><font class=\"capitalFont\" size=2>Line one<br />\nLine two<br />\n</font></table></html>";

// A result page and a lyrics page as most sites write them: quoted attributes in either
// quote, closed <span>s, markup inside the links and the text.
const QByteArray kOrdinaryResults =
    "<!DOCTYPE html><html><body><h1>Search results for &quot;rain&quot;</h1><ul>\n"
    "<li><a href=\"lyrics/blue-lake/rain.html\">Rain</a> <span class=\"smallFont\">Blue Lake</span><br></li>\n"
    "<li><a href='lyrics/other/rain.html' title=\"a > b\"><b>Rain</b> (live)</a>\n"
    "  <span class='note smallFont'>Other &amp; Co</span><br /></li>\n"
    "<li><a href=\"lyrics/none.html\">No note</a></li>\n"
    "<li><a href=\"lyrics/fourth.html\">Fourth</a><span class=\"smallFont\">Four</span></li>\n"
    "</ul></body></html>";

const QByteArray kOrdinaryLyrics =
    "<html><body><div class=\"capitalFont lyrics\">\n  Line one<br>\n  Line two &amp; three<br/>"
    "<i>Line</i> four\n</div><div>footer</div></body></html>";

// A result page just under the download cap: the shape of the site's own pages (every
// hit's note element left open), one hit after another.
QByteArray AtTheCap() {
  static const QByteArray page = [] {
    QByteArray out = "<html><h1>Search results for <b>rain</b></h1>\n";
    const qsizetype cap = platform::HttpRequest::kMaxPageBytes;
    for (int i = 0;; ++i) {
      const QByteArray hit = "<a href=\"lyrics/" + QByteArray::number(i) + ".html\">Rain</a> <font class=smallFont>Band " +
                             QByteArray::number(i) + "<br>\n";
      if (out.size() + hit.size() + 7 > cap) break;
      out += hit;
    }
    return out + "</html>";
  }();
  return page;
}

struct LyricsSite {
  StubHttpServer server;
  LyricsSite() {
    server.handler = [](const StubHttpServer::Request& request) {
      StubHttpServer::Response r;
      r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
      const QByteArray& t = request.target;
      if (t.startsWith("/index.php?search=rain&page=2")) r.body = kNestedPage;
      else if (t.startsWith("/index.php?search=rain&page=3")) r.body = "Search results for <a href=\"lyrics/deep.html\">Deep</a>";
      else if (t.startsWith("/index.php?search=rain")) r.body = kFirstPage;
      else if (t.startsWith("/index.php?search=many")) {
        r.body = "Search results for many ";
        for (int i = 0; i < 12; ++i) r.body += "<a href=\"index.php?search=rain&page=3&n=" + QByteArray::number(i) + "\">p</a><br>";
      } else if (t.startsWith("/index.php?search=unclosed"))
        r.body = "Search results for x <a href=\"lyrics/a.html\">A</a> <font class=smallFont>X<br>"
                 "<a href=\"lyrics/b.html>B</a> <font class=smallFont>Y<br>";
      else if (t.startsWith("/index.php?search=ordinary")) r.body = kOrdinaryResults;
      else if (t == "/lyrics/ordinary.html") r.body = kOrdinaryLyrics;
      else if (t.startsWith("/index.php?search=cap")) r.body = AtTheCap();
      else if (t == "/lyrics/blue-lake/rain.html") r.body = kLyricsPage;
      else if (t == "/lyrics/other/rain.html") r.body = "<html>[ INSTRUMENTAL ]</html>";
      else if (t == "/stall") r.stall = true;
      else {
        r.status = 404;
        r.reason = "Not Found";
      }
      return r;
    };
  }
};

struct Hit {
  QString title, link;
  bool operator==(const Hit&) const = default;
};

std::vector<Hit> Search(LyricsSite& site, const QString& path, int mode = 0) {
  QObject owner;
  auto* job = new TGetLyricsThread(mode, site.server.base(), QStringLiteral("ads.test"), {}, &owner);
  job->URL = site.server.base() + path;
  std::vector<Hit> hits;
  QObject::connect(job, &TGetLyricsThread::OnResult, job,
                   [&hits](QObject*, const QString& t, const QString& l) { hits.push_back({t, l}); });
  RunJob(job);
  return hits;
}

struct LyricsFixture {
  LookupSandbox sandbox;
  LyricsSite site;
  ScriptedDialogs dialogs;
  std::unique_ptr<TGetLyricsToolBaseForm> form = std::make_unique<TGetLyricsToolBaseForm>();

  LyricsFixture() {
    sandbox.SetPreference(QStringLiteral("Lyrics Site"), site.server.base());
    sandbox.SetPreference(QStringLiteral("Lyrics Ad Host"), QStringLiteral("ads.test"));
    form->show();
  }
  QStringList Titles() const {
    QStringList out;
    for (int i = 0; i < form->TitlesListBox->count(); ++i) out << form->TitlesListBox->item(i)->text();
    return out;
  }
  void SearchFor(const QString& text) {
    form->SearchEdit->setText(text);
    QTest::mouseClick(form->SearchButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Busy(); }, 60000));
  }
};

}  // namespace

TEST(GetLyricsThread, ResultListWithNestedPageAndAdsLeftOut) {
  LyricsSite site;
  const auto hits = Search(site, QStringLiteral("/index.php?search=rain"));
  const std::vector<Hit> expected = {
      {QStringLiteral("Rain - Blue Lake"), QStringLiteral("lyrics/blue-lake/rain.html")},
      {QStringLiteral("Rain - Blue Lake"), QStringLiteral("lyrics/blue-lake/rain-again.html")},
      {QStringLiteral("Rain Dance - Third"), QStringLiteral("lyrics/third/rain.html")},
      {QStringLiteral("Rain Song - Other"), QStringLiteral("lyrics/other/rain.html")},
      {QStringLiteral("Rain Song Live - Other"), QStringLiteral("lyrics/other/rain.html")},
  };
  EXPECT_EQ(hits, expected);
  // The nested page was read, but not the page it links to in turn.
  EXPECT_EQ(site.server.requests.size(), 2);
  EXPECT_EQ(site.server.requests[1].target, QByteArray("/index.php?search=rain&page=2"));
}

TEST(GetLyricsThread, AtMostTenNestedPages) {
  LyricsSite site;
  const auto hits = Search(site, QStringLiteral("/index.php?search=many"));
  EXPECT_EQ(site.server.requests.size(), 1 + TGetLyricsThread::kMaxNestedPages);
  EXPECT_EQ(hits.size(), size_t(TGetLyricsThread::kMaxNestedPages));  // "Deep" once per nested page
}

TEST(GetLyricsThread, UnclosedQuoteEndsTheList) {
  LyricsSite site;
  const auto hits = Search(site, QStringLiteral("/index.php?search=unclosed"));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].link, QStringLiteral("lyrics/a.html"));
}

TEST(GetLyricsThread, LyricsPages) {
  LyricsSite site;
  EXPECT_EQ(Search(site, QStringLiteral("/lyrics/blue-lake/rain.html"), 1),
            (std::vector<Hit>{{QStringLiteral("Line one\nLine two\n"), QString()}}));
  EXPECT_EQ(Search(site, QStringLiteral("/lyrics/other/rain.html"), 1),
            (std::vector<Hit>{{QStringLiteral("This song contains no lyrics."), QString()}}));
  EXPECT_TRUE(Search(site, QStringLiteral("/lyrics/missing.html"), 1).empty());
}

TEST(GetLyricsThread, OrdinaryHtml) {
  LyricsSite site;
  EXPECT_EQ(Search(site, QStringLiteral("/index.php?search=ordinary")),
            (std::vector<Hit>{{QStringLiteral("Rain - Blue Lake"), QStringLiteral("lyrics/blue-lake/rain.html")},
                              {QStringLiteral("Rain (live) - Other & Co"), QStringLiteral("lyrics/other/rain.html")},
                              {QStringLiteral("No note"), QStringLiteral("lyrics/none.html")},
                              {QStringLiteral("Fourth - Four"), QStringLiteral("lyrics/fourth.html")}}));
  EXPECT_EQ(Search(site, QStringLiteral("/lyrics/ordinary.html"), 1),
            (std::vector<Hit>{{QStringLiteral("Line one\nLine two & three\nLine four"), QString()}}));
}

// The page arrives whole (just under the cap) and every hit on it is read, with the page
// read once: the hits' searches look at each token a bounded number of times.
TEST(GetLyricsThread, APageAtTheDownloadCapIsReadWhole) {
  LyricsSite site;
  const QByteArray page = AtTheCap();
  ASSERT_GT(page.size(), platform::HttpRequest::kMaxPageBytes - 200);
  const int expected = int(page.count("<a href"));
  const auto hits = Search(site, QStringLiteral("/index.php?search=cap"));
  ASSERT_EQ(int(hits.size()), expected);
  EXPECT_EQ(hits.back().title, QStringLiteral("Rain - Band %1").arg(expected - 1));
  EXPECT_EQ(hits.back().link, QStringLiteral("lyrics/%1.html").arg(expected - 1));

  const TPageText text(QString::fromUtf8(page));
  ASSERT_EQ(int(TGetLyricsThread::ResultHits(text).size()), expected);
  EXPECT_LE(text.Visited(), 4 * qint64(text.Count())) << text.Count() << " tokens";
}

// A result page at the download cap is read on another thread: while the read is held
// there, the window's thread answers events and nothing has been delivered; released, every
// hit arrives on the window's thread.
TEST(GetLyricsThread, APageAtTheCapIsReadWhileTheWindowsThreadStaysFree) {
  LyricsSite site;
  OffThreadGate gate;
  QObject owner;
  auto* job = new TGetLyricsThread(0, site.server.base(), QStringLiteral("ads.test"), {}, &owner);
  job->URL = site.server.base() + QStringLiteral("/index.php?search=cap");
  int hits = 0;
  bool onWindowThread = true;
  QObject::connect(job, &TGetLyricsThread::OnResult, job, [&](QObject*, const QString&, const QString&) {
    ++hits;
    onWindowThread = onWindowThread && QThread::currentThread() == owner.thread();
  });
  QSignalSpy done(job, &TAbstractHttpThread::OnTerminate);
  job->Start();
  ASSERT_TRUE(gate.WaitHeld(1));
  EXPECT_FALSE(gate.OnWindowThread());
  EXPECT_TRUE(AnswersEvents());
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(done.count(), 0);
  gate.Release();
  ASSERT_TRUE(done.wait(60000));
  EXPECT_EQ(hits, int(AtTheCap().count("<a href")));
  EXPECT_TRUE(onWindowThread);
}

// Every hit of a page at the cap is listed once: each new hit is checked against those
// listed in constant time, and the hits come in turns of the event loop.
TEST(GetLyricsForm, APageAtTheCapListsEveryHit) {
  LyricsFixture f;
  f.SearchFor(QStringLiteral("cap"));
  const int expected = int(AtTheCap().count("<a href"));
  ASSERT_EQ(f.form->TitlesListBox->count(), expected);
  EXPECT_EQ(f.form->TitlesListBox->item(expected - 1)->text(), QStringLiteral("Rain - Band %1").arg(expected - 1));
}

// The window closed and freed while its result page is read elsewhere hears nothing of it
// when the read ends.
TEST(GetLyricsForm, ClosedWhileItsResultPageIsReadNothingArrivesLater) {
  LyricsFixture f;
  OffThreadGate gate;
  f.form->SearchEdit->setText(QStringLiteral("rain"));
  QTest::mouseClick(f.form->SearchButton, Qt::LeftButton);
  ASSERT_TRUE(gate.WaitHeld(1));
  EXPECT_TRUE(f.form->Busy());
  EXPECT_TRUE(AnswersEvents());
  f.form->close();
  f.form.reset();
  gate.Release();
  Settle(300);
  EXPECT_TRUE(f.dialogs.shown.isEmpty());
  EXPECT_EQ(GetLyricsToolBaseForm, nullptr);
}

TEST(GetLyricsForm, SearchListsEachTitleAndLinkOnceThenOkFetchesTheLyrics) {
  LyricsFixture f;
  EXPECT_FALSE(f.form->SearchButton->isEnabled());
  f.SearchFor(QStringLiteral("rain"));
  EXPECT_EQ(f.Titles(), (QStringList{QStringLiteral("Rain - Blue Lake"), QStringLiteral("Rain Dance - Third"),
                                     QStringLiteral("Rain Song - Other")}));
  EXPECT_EQ(f.form->StatusLabel->text(), QStringLiteral("Status: Waiting..."));
  EXPECT_TRUE(f.form->TitlesListBox->isEnabled());
  EXPECT_FALSE(f.form->OKButton->isEnabled());
  f.form->TitlesListBox->setCurrentRow(0);
  EXPECT_TRUE(f.form->OKButton->isEnabled());
  QTest::mouseClick(f.form->OKButton, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form->isVisible(); }, 60000));
  EXPECT_EQ(f.form->result(), QDialog::Accepted);
  EXPECT_EQ(f.form->GetLyrics(), QStringLiteral("Line one\nLine two\n"));
  EXPECT_EQ(f.site.server.requests.last().target, QByteArray("/lyrics/blue-lake/rain.html"));
  EXPECT_TRUE(f.dialogs.shown.isEmpty());
}

TEST(GetLyricsForm, SearchTextIsEscapedForTheQuery) {
  LyricsFixture f;
  f.SearchFor(QStringLiteral("AC/DC & Me"));
  ASSERT_EQ(f.site.server.requests.size(), 1);
  EXPECT_EQ(f.site.server.requests[0].target, QByteArray("/index.php?search=AC%2FDC+%26+Me"));
  EXPECT_EQ(f.dialogs.shown, QStringList{QStringLiteral("No lyrics found.")});
}

TEST(GetLyricsForm, AFailedFetchKeepsTheDialogOpenWithoutLyrics) {
  LyricsFixture f;
  f.SearchFor(QStringLiteral("rain"));
  f.form->TitlesListBox->setCurrentRow(1);  // "Rain Dance - Third": its page is missing
  QTest::mouseClick(f.form->OKButton, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form->Busy(); }, 60000));
  EXPECT_TRUE(f.form->isVisible());
  EXPECT_TRUE(f.form->GetLyrics().isEmpty());
  EXPECT_EQ(f.dialogs.shown, QStringList{QStringLiteral("No lyrics found.")});
  EXPECT_TRUE(f.form->CancelButton->isEnabled());
}

TEST(GetLyricsForm, WithoutASiteNothingIsSent) {
  LyricsFixture f;
  f.sandbox.SetPreference(QStringLiteral("Lyrics Site"), QString());
  f.SearchFor(QStringLiteral("rain"));
  EXPECT_TRUE(f.site.server.requests.isEmpty());
  ASSERT_EQ(f.dialogs.shown.size(), 1);
  EXPECT_TRUE(f.dialogs.shown[0].contains(QStringLiteral("\"Lyrics Site\"")));
}

TEST(GetLyricsForm, CancelAbortsTheRequestAndClosingEndsIt) {
  LyricsFixture f;
  f.sandbox.SetPreference(QStringLiteral("Lyrics Site"), f.site.server.base() + QStringLiteral("/stall"));
  f.form->SearchEdit->setText(QStringLiteral("rain"));
  QTest::mouseClick(f.form->SearchButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.site.server.requests.isEmpty(); }, 60000));
  EXPECT_TRUE(f.form->Busy());
  EXPECT_TRUE(f.form->CancelButton->isEnabled());
  QTest::mouseClick(f.form->CancelButton, Qt::LeftButton);
  EXPECT_FALSE(f.form->Busy());
  EXPECT_TRUE(f.form->isVisible());

  // Closed, then freed, mid-request: nothing arrives later.
  QTest::mouseClick(f.form->SearchButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.site.server.requests.size() == 2; }, 60000));
  f.form->close();
  EXPECT_FALSE(f.form->Busy());
  f.form.reset();
  Settle(300);
  EXPECT_TRUE(f.dialogs.shown.isEmpty());
  EXPECT_EQ(GetLyricsToolBaseForm, nullptr);
}
