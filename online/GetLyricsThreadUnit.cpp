/*
 * Fetches a page and reports its content through OnResult: in mode 1 the lyrics as a single
 * result, otherwise the hits of a search page, one signal each. ContinueList walks hits_ from
 * next_ on and, where a link leads to a nested search page, fetches that page and delivers its
 * hits before going on. The position is kept in members because the walk is left and entered again
 * between callbacks. Results go out through Deliver, which filters them.
 */
#include "online/GetLyricsThreadUnit.h"

#include <QTimer>

#include "online/PageText.h"

namespace {
// A hit whose link contains this is fetched as another result page and not delivered itself.
const QString kNested = QStringLiteral("index.php?search");
}

TGetLyricsThread::TGetLyricsThread(int Mode, const QString& Site, const QString& AdHost,
                                   const platform::HttpProxy& Proxy, QObject* Owner)
    : TAbstractHttpThread(QString(), Owner), Mode(Mode), site_(Site), adHost_(AdHost) {
  Sites << Site;
  SetProxy(Proxy);
}

void TGetLyricsThread::Work(qint64 Received, qint64) {
  SendStatus(QStringLiteral("Received %1 for %2").arg(Received).arg(URL));
  SendStatus(QStringLiteral("Received %1 bytes").arg(Received));
}

// Takes the text of the first element whose class contains "capitalFont". Without one the result
// is empty, and Execute delivers nothing. The instrumental mark is looked for first, so it wins
// over any text on the page.
QString TGetLyricsThread::ParseLyrics(const QString& Page) {
  if (Page.contains(QStringLiteral("[ INSTRUMENTAL ]"))) return QStringLiteral("This song contains no lyrics.");
  const TPageText Text(Page);
  const int Start =
      Text.FindStart(QStringView(), 0, TPageText::AttributeContains("class", QStringLiteral("capitalFont")));
  if (Start < 0) return QString();
  return Text.Text(Start + 1, Text.ElementEnd(Start));
}

std::vector<TGetLyricsThread::THit> TGetLyricsThread::ResultHits(const QString& Page) {
  return ResultHits(TPageText(Page));
}

std::vector<TGetLyricsThread::THit> TGetLyricsThread::ResultHits(const TPageText& Text) {
  const int Results = Text.FindText(QStringLiteral("Search results for"));
  if (Results < 0) return {};
  const std::vector<TPageText::TLink> Links = Text.Links(Results);
  std::vector<THit> Hits;
  Hits.reserve(Links.size());
  for (size_t i = 0; i < Links.size(); ++i) {
    const TPageText::TLink& Link = Links[i];
    THit Hit{Link.Text, Link.Href};
    // The note after the link, up to its line break, in the element marked "smallFont";
    // sought only up to the next link, so that a hit never takes another's note.
    const int Before = i + 1 < Links.size() ? Links[i + 1].Start : Text.Count();
    const int Note = Text.FindStart(QStringView(), Link.End,
                                    TPageText::AttributeContains("class", QStringLiteral("smallFont")), Before);
    if (Note >= 0) {
      int Stop = Text.FindStart(u"br", Note + 1, {}, Before);
      if (Stop < 0) Stop = Before;
      // The note's own closing tag is sought only before Stop, so the note ends at the line break,
      // the closing tag or the next link, whichever comes first.
      if (const int Close = Text.FindEnd(Text.At(Note).name(), Note + 1, Stop); Close >= 0) Stop = Close;
      const QString Extra = Text.Text(Note + 1, Stop, QStringLiteral(" ")).trimmed();
      // A link "Song" with the note "by Band" becomes "Song - by Band"; an empty note adds no
      // dash.
      if (!Extra.isEmpty()) Hit.Title += QStringLiteral(" - ") + Extra;
    }
    Hits.push_back(std::move(Hit));
  }
  return Hits;
}

void TGetLyricsThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) return Terminate();
    if (Mode == 1) {
      return ReadPage<QString>(&TGetLyricsThread::ParseLyrics, [this](const QString& Lyrics) {
        if (!Lyrics.isEmpty()) Deliver(Lyrics, QString());
        Done();
      });
    }
    SendStatus(QStringLiteral("Processing."));
    ReadPage<std::vector<THit>>(qOverload<const QString&>(&TGetLyricsThread::ResultHits),
                                [this](const std::vector<THit>& Hits) {
                                  hits_ = Hits;
                                  next_ = 0;
                                  ContinueList();
                                });
  });
}

// Runs until it has to wait: it returns after asking for a nested page or scheduling its next
// turn, and the callback calls it again. Done() is reached only when no hits are left.
void TGetLyricsThread::ContinueList() {
  for (int Turn = 0; next_ < hits_.size(); ++Turn) {
    // A page of tens of thousands of hits is handed over a few hundred at a time, with the
    // event loop running between them.
    if (Turn == kHitsPerTurn) {
      QTimer::singleShot(0, this, [this] {
        // The look-up may have been ended before the timer fires.
        if (!Terminated()) ContinueList();
      });
      return;
    }
    // next_ is moved on before the hit is handled, so a later call resumes behind it and no hit is
    // handled twice.
    const THit hit = hits_[next_++];
    if (!hit.Link.contains(kNested)) {
      Deliver(hit.Title, hit.Link);
      continue;
    }
    // Nested pages beyond the limit are skipped, while plain hits after them are still delivered.
    if (nested_ >= kMaxNestedPages) continue;
    ++nested_;
    URL = site_ + u'/' + hit.Link;
    return FetchPage([this](bool ok) {
      if (!ok) return Terminate();
      ReadPage<std::vector<THit>>(qOverload<const QString&>(&TGetLyricsThread::ResultHits),
                                  [this](const std::vector<THit>& Hits) {
                                    // A nested page's own nested links are skipped.
                                    for (const THit& hit : Hits)
                                      if (!hit.Link.contains(kNested)) Deliver(hit.Title, hit.Link);
                                    ContinueList();
                                  });
    });
  }
  Done();
}

void TGetLyricsThread::Deliver(const QString& Title, const QString& Link) {
  // The loops keep calling after a receiver has ended the look-up, so this is tested for each
  // result.
  if (Terminated()) return;
  // The test for an empty adHost_ is needed because contains() is true for an empty string, which
  // would drop each result.
  if (!adHost_.isEmpty() && Link.contains(adHost_)) return;
  ResultTitle = Title;
  ResultLink = Link;
  emit OnResult(this, Title, Link);
}

void TGetLyricsThread::Done() {
  SendStatus(QStringLiteral("Request done"));
  Terminate();
}
