/*
 * Looks up a biography in two fetches: the search page yields the address of the artist page, and
 * the artist page yields the text. Execute chains the steps as callbacks, each fetched page going
 * to a static reader whose result decides the next step. Each branch ends in Terminate, directly
 * when the first fetch fails and through Finish otherwise.
 */
#include "online/GetBioThreadUnit.h"

#include <QUrl>

#include "core/RegVantor.h"
#include "online/ArtistSearch.h"
#include "online/LookupSettings.h"
#include "online/PageText.h"

TGetBioThread::TGetBioThread(const QString& Artist, const QString& SearchSite, const platform::HttpProxy& Proxy,
                             QObject* Owner)
    : TAbstractHttpThread(ArtistSearchURL(SearchSite, Artist), Owner) {
  // PassStatus has the total written out as 2, so the two have to change together.
  PassCount = 2;
  KeepContentOnFailure = true;
  SetProxy(Proxy);
}

// The object is returned without being started here. A null result means there is no look-up to
// start, so callers have to test for it.
TGetBioThread* TGetBioThread::Create(const QString& Artist, QObject* Owner) {
  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  if (!CheckLookupSite(lookup.BiographySearchSite, QStringLiteral("Biography Search Site"))) return nullptr;
  return new TGetBioThread(Artist, lookup.BiographySearchSite, lookup.Proxy, Owner);
}

QString TGetBioThread::PassStatus() const { return QStringLiteral("Querying. Pass %1/2").arg(Pass); }

QString TGetBioThread::WorkStatus(qint64 Received, qint64 Expected) const {
  return QStringLiteral("Receiving %1/%2 bytes").arg(Received).arg(Expected);
}

QString TGetBioThread::ArtistPageFromSearch(const QString& Page, const QString& PageURL) {
  const TPageText Text(Page);
  const int Result = Text.FindText(QStringLiteral("Search Result:"));
  if (Result < 0) return QString();
  // Links are collected from behind the heading, so those earlier in the page are not taken for a
  // result.
  const std::vector<TPageText::TLink> Links = Text.Links(Result + 1);
  if (Links.empty() || Links.front().Href.isEmpty()) return QString();
  // A relative link is joined to the page's own address: "b.html" on a page under /a/ leads to
  // /a/b.html.
  return QUrl(PageURL).resolved(QUrl(Links.front().Href)).toString();
}

QString TGetBioThread::ParseBiography(const QString& Page) {
  const TPageText Text(Page);
  // The biography follows the heading's three <FONT> parts and the line break after them,
  // and ends at the next <FONT> or at the end of its table cell.
  int At = Text.FindText(QStringLiteral("Artist(Band):"));
  if (At < 0) return QString();
  ++At;
  // Each </font> found moves At just past it. A missing one leaves At where it is, so a page with
  // fewer parts is still read.
  for (int i = 0; i < 3; ++i)
    if (const int FontEnd = Text.FindEnd(u"font", At); FontEnd >= 0) At = FontEnd + 1;
  if (const int Break = Text.FindStart(u"br", At); Break >= 0) At = Break + 1;
  int Stop = Text.FindStart(u"font", At);
  if (Stop < 0) Stop = Text.Count();
  // Each search is bounded by the Stop found so far, so Stop can only move nearer to At.
  for (const char16_t* CellEnd : {u"td", u"tr"})
    if (const int End = Text.FindEnd(CellEnd, At, Stop); End >= 0) Stop = End;
  const QString Biography = Text.Text(At, Stop, QStringLiteral("\r\n")).trimmed();
  // The site answers a failed look-up with an error text in the same place.
  return Biography.contains(QStringLiteral("Error")) ? QString() : Biography;
}

void TGetBioThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) {
      Terminate();
      return;
    }
    SendStatus(QStringLiteral("Processing"));
    Biography.clear();
    // The address is copied into the reader, which runs off the window's thread and must not touch
    // this object.
    ReadPage<QString>([Address = PageAddress.toString()](const QString& Page) { return ArtistPageFromSearch(Page, Address); },
                      [this](const QString& ArtistPage) {
                        if (ArtistPage.isEmpty()) return Finish();
                        // The address the search page chose: asked only where the site may lead.
                        URL = ArtistPage;
                        // Set before the second fetch, so that PassStatus reads "Querying. Pass
                        // 2/2" during it.
                        Pass = 2;
                        FetchPage([this](bool found) {
                          if (!found) return Finish();
                          ReadPage<QString>(&TGetBioThread::ParseBiography, [this](const QString& Text) {
                            Biography = Text;
                            Finish();
                          });
                        });
                      });
  });
}

// Used with and without a biography found. The status text is the same for both, so Biography is
// what tells them apart.
void TGetBioThread::Finish() {
  SendStatus(QStringLiteral("Data received"));
  Terminate();
}
