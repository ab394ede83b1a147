#include "online/GetBioThreadUnit.h"

#include "core/RegVantor.h"
#include "online/ArtistSearch.h"
#include "online/LookupSettings.h"
#include "online/PageText.h"

TGetBioThread::TGetBioThread(const QString& Artist, const QString& SearchSite, const platform::HttpProxy& Proxy,
                             QObject* Owner)
    : TAbstractHttpThread(ArtistSearchURL(SearchSite, Artist), Owner) {
  PassCount = 2;
  KeepContentOnFailure = true;
  SetProxy(Proxy);
}

TGetBioThread* TGetBioThread::Create(const QString& Artist, QObject* Owner) {
  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  if (!CheckLookupSite(lookup.BiographySearchSite, QStringLiteral("Biography Search Site"))) return nullptr;
  return new TGetBioThread(Artist, lookup.BiographySearchSite, lookup.Proxy, Owner);
}

QString TGetBioThread::PassStatus() const { return QStringLiteral("Querying. Pass %1/2").arg(Pass); }

QString TGetBioThread::WorkStatus(qint64 Received, qint64 Expected) const {
  return QStringLiteral("Recieving %1/%2 bytes").arg(Received).arg(Expected);
}

QString TGetBioThread::ArtistPageFromSearch(const QString& Page) {
  const QString result = PageText::From(Page, QStringLiteral("Search Result:"));
  const qsizetype link = result.indexOf(QStringLiteral("<a"));
  if (link < 0) return QString();
  const QString address = PageText::From(result.mid(link + 1), QStringLiteral("http://"));
  return PageText::CutAt(address, QStringLiteral(">")).trimmed();
}

QString TGetBioThread::ParseBiography(const QString& Page) {
  QString s = PageText::After(Page, QStringLiteral("Artist(Band):"));
  if (s.isEmpty()) return QString();
  s = PageText::After(s, QStringLiteral(">"));
  s.remove(QStringLiteral("<B>"), Qt::CaseInsensitive);
  s.remove(QStringLiteral("</B>"), Qt::CaseInsensitive);
  for (int i = 0; i < 3; ++i) s = PageText::DropThroughTagStart(s, QStringLiteral("</FONT>"));
  const qsizetype br = s.indexOf(QStringLiteral("<BR>"));
  if (br >= 0) s = s.mid(br + 4);
  s = PageText::CutAt(s, QStringLiteral("<FONT"));
  s.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("\r\n\n"), QStringLiteral("\r\n"));
  s = PageText::ReplaceEntities(s);
  if (s.contains(QStringLiteral("Error"))) return QString();
  s = PageText::CutAt(s, QStringLiteral("</TD></TR>"));
  return s.trimmed();
}

void TGetBioThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) {
      Terminate();
      return;
    }
    SendStatus(QStringLiteral("Processing"));
    Biography.clear();
    const QString artistPage = ArtistPageFromSearch(Content);
    if (artistPage.isEmpty()) {
      Finish();
      return;
    }
    URL = artistPage;
    Pass = 2;
    FetchPage([this](bool found) {
      if (found) Biography = ParseBiography(Content);
      Finish();
    });
  });
}

void TGetBioThread::Finish() {
  SendStatus(QStringLiteral("Data recieved"));
  Terminate();
}
