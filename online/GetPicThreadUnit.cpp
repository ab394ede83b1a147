#include "online/GetPicThreadUnit.h"


#include <QUrl>

#include "core/RegVantor.h"
#include "online/ArtistSearch.h"
#include "online/LookupSettings.h"
#include "online/PageText.h"

TGetPicThread::TGetPicThread(int Mode, const QString& SearchSite, const QString& BaseSite,
                             const platform::HttpProxy& Proxy, const QString& TargetFolder, const QString& Album,
                             const QString& Artist, QObject* Owner)
    : TAbstractHttpThread(ArtistSearchURL(SearchSite, Artist), Owner), Mode(Mode), Album(Album),
      baseSite_(BaseSite) {
  this->TargetFolder = TargetFolder;
  PassCount = Mode == 1 ? 5 : 3;
  KeepContentOnFailure = true;
  SetProxy(Proxy);
}

TGetPicThread* TGetPicThread::Create(int Mode, const QString& TargetFolder, const QString& Album,
                                     const QString& Artist, QObject* Owner) {
  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  if (!CheckLookupSite(lookup.BiographySearchSite, QStringLiteral("Biography Search Site")) ||
      !CheckLookupSite(lookup.BiographySite, QStringLiteral("Biography Site")))
    return nullptr;
  const QString folder = TargetFolder.isEmpty() ? settings.GetDLPicsPath() : TargetFolder;
  return new TGetPicThread(Mode, lookup.BiographySearchSite, lookup.BiographySite, lookup.Proxy, folder, Album, Artist,
                           Owner);
}

QString TGetPicThread::WorkStatus(qint64 Received, qint64 Expected) const {
  return QStringLiteral("Receiving %1/%2 bytes").arg(Received).arg(Expected);
}

QString TGetPicThread::PictureStem(const QString& Path) {
  static const QString marker = QStringLiteral("$file/");
  const qsizetype at = Path.indexOf(marker);
  if (at < 0) return QString();
  QString name = u'~' + Path.mid(at + marker.size());
  // The real extension is the downloaded picture's own; a ".JPE" name stays a JPEG.
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0 && !name.mid(dot).contains(u'/')) name.truncate(dot);
  name.replace(u'+', u' ');
  return name;
}

QString TGetPicThread::SiteAddress(const QString& Link) const {
  // Paths from the site's root are the site's; anything else is read as the page means it.
  if (Link.startsWith(u'/') && !Link.startsWith(QStringLiteral("//"))) return baseSite_ + Link;
  return QUrl(URL).resolved(QUrl(Link)).toString();
}

void TGetPicThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) {
      Terminate();
      return;
    }
    const TPageText Text(Content);
    const int Result = Text.FindText(QStringLiteral("Search Result:"));
    if (Result < 0) return Finish();
    int End = Text.FindStart(u"form", Result, TPageText::AttributeContains("name", QStringLiteral("form1")));
    if (End < 0) End = Text.Count();
    if (PageSaysNoRecord(Text.Text(Result, End))) return Finish();
    // The artist link is taken as the page gives it, resolved against the search page.
    for (const TPageText::TLink& Link : Text.Links(Result, End)) {
      if (!Link.Href.contains(QStringLiteral("SingerUnid"))) continue;
      return Next(QUrl(URL).resolved(QUrl(Link.Href)).toString(), &TGetPicThread::ArtistPageArrived);
    }
    Finish();
  });
}

void TGetPicThread::Next(const QString& Address, void (TGetPicThread::*Step)()) {
  URL = Address;
  ++Pass;
  FetchPage([this, Step](bool ok) {
    if (!ok) return Finish();
    (this->*Step)();
  });
}

QString TGetPicThread::PictureSource(const QStringList& Markers) const {
  const TPageText Text(Content);
  const int Image = Text.FindStart(u"img", 0, [&Markers](const TPageText::Token& T) {
    const QString Source = T.attribute(u"src");
    for (const QString& Marker : Markers)
      if (Source.contains(Marker)) return true;
    return false;
  });
  return Image < 0 ? QString() : Text.At(Image).attribute(u"src").trimmed();
}

void TGetPicThread::ArtistPageArrived() {
  if (Mode == 0) {
    return DownloadPicture(PictureSource(
        {QStringLiteral("/music/lyric.nsf/SingerPicUnid"), QStringLiteral("/music/lyric.nsf/singerPicUnid")}));
  }
  for (const TPageText::TLink& Link : TPageText(Content).Links()) {
    if (!Link.Href.contains(QStringLiteral("/music/lyric.nsf/singerAllAlbums/"))) continue;
    return Next(SiteAddress(Link.Href), &TGetPicThread::AlbumListArrived);
  }
  Finish();
}

void TGetPicThread::AlbumListArrived() {
  const QString album = Album.trimmed();
  if (album.isEmpty()) return Finish();
  for (const TPageText::TLink& Link : TPageText(Content).Links()) {
    if (!Link.Text.contains(album, Qt::CaseInsensitive) && !Link.Href.contains(album, Qt::CaseInsensitive)) continue;
    return Next(SiteAddress(Link.Href), &TGetPicThread::AlbumPageArrived);
  }
  Finish();
}

void TGetPicThread::AlbumPageArrived() {
  DownloadPicture(PictureSource({QStringLiteral("/music/lyric.nsf/CoverPicUnid")}));
}

void TGetPicThread::DownloadPicture(const QString& Source) {
  const QString stem = PictureStem(Source);
  if (stem.isEmpty()) return Finish();
  ++Pass;
  DownloadToFile(SiteAddress(Source), TargetFolder, stem, [this](bool ok) {
    PictureFile = ok ? DownloadedFile : QString();
    Finish();
  });
}

void TGetPicThread::Finish() {
  SendStatus(QStringLiteral("Data received"));
  Terminate();
}
