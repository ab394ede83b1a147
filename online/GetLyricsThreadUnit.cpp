#include "online/GetLyricsThreadUnit.h"

#include "online/PageText.h"

namespace {
const QString kNested = QStringLiteral("index.php?search");
}

TGetLyricsThread::TGetLyricsThread(int Mode, const QString& Site, const QString& AdHost,
                                   const platform::HttpProxy& Proxy, QObject* Owner)
    : TAbstractHttpThread(QString(), Owner), Mode(Mode), site_(Site), adHost_(AdHost) {
  SetProxy(Proxy);
}

void TGetLyricsThread::Work(qint64 Received, qint64) {
  SendStatus(QStringLiteral("Received %1 for %2").arg(Received).arg(URL));
  SendStatus(QStringLiteral("Received %1 bytes").arg(Received));
}

QString TGetLyricsThread::ParseLyrics(const QString& Page) {
  if (Page.contains(QStringLiteral("[ INSTRUMENTAL ]"))) return QStringLiteral("This song contains no lyrics.");
  QString s = PageText::From(Page, QStringLiteral("class=\"capitalFont"));
  if (s.isEmpty()) return QString();
  s = PageText::After(s, QStringLiteral(">"));
  s.remove(QStringLiteral("<br />"));
  return PageText::CutAt(s, QStringLiteral("</font>"));
}

void TGetLyricsThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) return Terminate();
    if (Mode == 1) {
      const QString lyrics = ParseLyrics(Content);
      if (!lyrics.isEmpty()) Deliver(lyrics, QString());
      return Done();
    }
    SendStatus(QStringLiteral("Processing."));
    list_ = ResultsOf(Content);
    ContinueList();
  });
}

QString TGetLyricsThread::ResultsOf(const QString& Page) {
  return PageText::From(PageText::From(Page, QStringLiteral("Search results for")), QStringLiteral("<a href"));
}

bool TGetLyricsThread::NextHit(QString& Text, QString& Title, QString& Link) {
  if (!Text.contains(QStringLiteral("href"))) return false;
  const qsizetype open = Text.indexOf(QStringLiteral("=\""));
  if (open < 0) return false;
  const qsizetype close = Text.indexOf(u'"', open + 2);
  if (close < 0) return false;  // an unclosed quote ends the list
  Link = Text.mid(open + 2, close - open - 2);
  const qsizetype gt = Text.indexOf(u'>', close);
  if (gt < 0) return false;
  const QString rest = Text.mid(gt + 1);
  Title = PageText::CutAt(rest, QStringLiteral("<"));
  const QString extra =
      PageText::CutAt(PageText::After(PageText::After(rest, QStringLiteral("smallFont")), QStringLiteral(">")),
                      QStringLiteral("<br>"));
  if (!extra.isEmpty()) Title += QStringLiteral(" - ") + extra;
  // The next hit starts just after the "<" of the next link; without one the list ends.
  const qsizetype next = rest.indexOf(QStringLiteral("<a href"));
  Text = next < 0 ? QString() : rest.mid(next + 2);
  return true;
}

void TGetLyricsThread::ContinueList() {
  QString title, link;
  while (NextHit(list_, title, link)) {
    if (!link.contains(kNested)) {
      Deliver(title, link);
      continue;
    }
    if (nested_ >= kMaxNestedPages) continue;
    ++nested_;
    URL = site_ + u'/' + link;
    return FetchPage([this](bool ok) {
      if (!ok) return Terminate();
      ReadNestedPage(ResultsOf(Content));
      ContinueList();
    });
  }
  Done();
}

void TGetLyricsThread::ReadNestedPage(QString Text) {
  QString title, link;
  while (NextHit(Text, title, link))
    if (!link.contains(kNested)) Deliver(title, link);
}

void TGetLyricsThread::Deliver(const QString& Title, const QString& Link) {
  if (Terminated()) return;
  if (!adHost_.isEmpty() && Link.contains(adHost_)) return;
  ResultTitle = Title;
  ResultLink = Link;
  emit OnResult(this, Title, Link);
}

void TGetLyricsThread::Done() {
  SendStatus(QStringLiteral("Request done"));
  Terminate();
}
