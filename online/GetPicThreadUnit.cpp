/*
 * Walks from page to page of a music site until it reaches an image, then downloads it. Each hop
 * has two halves: Next fetches an address and calls an "Arrived" step, which uses ReadAndGoOn to
 * find a link in the page and hand it to a "Found" step or to DownloadPicture. Mode decides after
 * the artist page whether the picture is taken there or the walk goes on through the album list. A
 * failed fetch or an empty find ends the run early, so PictureFile, not the closing status, tells
 * whether a picture came.
 */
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
  // One pass per request: search page, artist page and picture make 3; the album list and the
  // album page bring a cover to 5. Change this together with the steps that raise Pass.
  PassCount = Mode == 1 ? 5 : 3;
  KeepContentOnFailure = true;
  Sites << BaseSite;
  SetProxy(Proxy);
}

TGetPicThread* TGetPicThread::Create(int Mode, const QString& TargetFolder, const QString& Album,
                                     const QString& Artist, QObject* Owner) {
  TRegVantor settings;
  const TLookupSettings lookup = ReadLookupSettings(settings);
  // The second check is skipped when the first fails, so the user sees one message at a time.
  // Callers must handle the null result.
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

// For a path ending in "$file/Abba+Gold.JPE" the name goes from "~Abba+Gold.JPE" to "~Abba+Gold"
// and then "~Abba Gold". The "~" is there even when nothing follows the marker, so an empty result
// means only that the marker is missing.
QString TGetPicThread::PictureStem(const QString& Path) {
  static const QString marker = QStringLiteral("$file/");
  const qsizetype at = Path.indexOf(marker);
  if (at < 0) return QString();
  QString name = u'~' + Path.mid(at + marker.size());
  // The real extension is the downloaded picture's own; a ".JPE" name stays a JPEG.
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot with a "/" after it belongs to a folder, not to an extension, and is kept.
  if (dot > 0 && !name.mid(dot).contains(u'/')) name.truncate(dot);
  name.replace(u'+', u' ');
  return name;
}

namespace {
// Both spellings are needed because PictureSource compares case-sensitively.
const QStringList kArtistPictures = {QStringLiteral("/music/lyric.nsf/SingerPicUnid"),
                                     QStringLiteral("/music/lyric.nsf/singerPicUnid")};
const QStringList kAlbumCovers = {QStringLiteral("/music/lyric.nsf/CoverPicUnid")};
}  // namespace

QString TGetPicThread::ArtistLink(const QString& SearchPage) {
  const TPageText Text(SearchPage);
  const int Result = Text.FindText(QStringLiteral("Search Result:"));
  if (Result < 0) return QString();
  // Links from the form onwards are not results; without that form the range runs to the page's
  // end.
  int End = Text.FindStart(u"form", Result, TPageText::AttributeContains("name", QStringLiteral("form1")));
  if (End < 0) End = Text.Count();
  if (PageSaysNoRecord(Text.Text(Result, End))) return QString();
  for (const TPageText::TLink& Link : Text.Links(Result, End))
    if (Link.Href.contains(QStringLiteral("SingerUnid"))) return Link.Href;
  return QString();
}

QString TGetPicThread::PictureSource(const QString& Page, const QStringList& Markers) {
  const TPageText Text(Page);
  const int Image = Text.FindStart(u"img", 0, [&Markers](const TPageText::Token& T) {
    const QString Source = T.attribute(u"src");
    for (const QString& Marker : Markers)
      if (Source.contains(Marker)) return true;
    return false;
  });
  return Image < 0 ? QString() : Text.At(Image).attribute(u"src").trimmed();
}

QString TGetPicThread::AlbumListLink(const QString& ArtistPage) {
  for (const TPageText::TLink& Link : TPageText(ArtistPage).Links())
    if (Link.Href.contains(QStringLiteral("/music/lyric.nsf/singerAllAlbums/"))) return Link.Href;
  return QString();
}

// An empty Album would match the first link, since every string contains the empty one;
// AlbumListArrived rules that out. Matching is by part, so "Gold" also takes "Gold Live" if that
// is listed first.
QString TGetPicThread::AlbumLink(const QString& AlbumList, const QString& Album) {
  for (const TPageText::TLink& Link : TPageText(AlbumList).Links())
    if (Link.Text.contains(Album, Qt::CaseInsensitive) || Link.Href.contains(Album, Qt::CaseInsensitive))
      return Link.Href;
  return QString();
}

QString TGetPicThread::SiteAddress(const QString& Link) const {
  // Paths from the site's root are the site's; anything else is read as the page means it.
  if (Link.startsWith(u'/') && !Link.startsWith(QStringLiteral("//"))) return baseSite_ + Link;
  return OnPage(Link);
}

void TGetPicThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) {
      // A failed search page ends the run without the "Data received" status; later failures go
      // through Finish, which sends it.
      Terminate();
      return;
    }
    ReadAndGoOn(&TGetPicThread::ArtistLink, &TGetPicThread::ArtistLinkFound);
  });
}

// Find runs away from this object's thread, so it must not touch members; Then runs as a method of
// the job and may.
void TGetPicThread::ReadAndGoOn(std::function<QString(const QString& Page)> Find,
                                void (TGetPicThread::*Then)(const QString&)) {
  ReadPage<QString>(std::move(Find), [this, Then](const QString& Found) {
    if (Found.isEmpty()) return Finish();
    (this->*Then)(Found);
  });
}

void TGetPicThread::Next(const QString& Address, void (TGetPicThread::*Step)()) {
  // FetchPage takes no address of its own, so URL must be set before the call.
  URL = Address;
  ++Pass;
  FetchPage([this, Step](bool ok) {
    if (!ok) return Finish();
    (this->*Step)();
  });
}

// The artist link is taken as the page gives it, read against the search page.
void TGetPicThread::ArtistLinkFound(const QString& Link) { Next(OnPage(Link), &TGetPicThread::ArtistPageArrived); }

void TGetPicThread::ArtistPageArrived() {
  if (Mode == 0) {
    return ReadAndGoOn([](const QString& Page) { return PictureSource(Page, kArtistPictures); },
                       &TGetPicThread::DownloadPicture);
  }
  ReadAndGoOn(&TGetPicThread::AlbumListLink, &TGetPicThread::AlbumListLinkFound);
}

void TGetPicThread::AlbumListLinkFound(const QString& Link) {
  Next(SiteAddress(Link), &TGetPicThread::AlbumListArrived);
}

void TGetPicThread::AlbumListArrived() {
  // The trimmed title is captured as a copy, which keeps the reader independent of the Album
  // member.
  const QString album = Album.trimmed();
  if (album.isEmpty()) return Finish();
  ReadAndGoOn([album](const QString& Page) { return AlbumLink(Page, album); }, &TGetPicThread::AlbumLinkFound);
}

void TGetPicThread::AlbumLinkFound(const QString& Link) { Next(SiteAddress(Link), &TGetPicThread::AlbumPageArrived); }

void TGetPicThread::AlbumPageArrived() {
  ReadAndGoOn([](const QString& Page) { return PictureSource(Page, kAlbumCovers); }, &TGetPicThread::DownloadPicture);
}

void TGetPicThread::DownloadPicture(const QString& Source) {
  const QString stem = PictureStem(Source);
  // Without a stem there is no name to save under, so the run ends before any download.
  if (stem.isEmpty()) return Finish();
  ++Pass;
  DownloadToFile(SiteAddress(Source), TargetFolder, stem, [this](bool ok) {
    // Set before Finish, so that whoever is told of the end can already read it.
    PictureFile = ok ? DownloadedFile : QString();
    Finish();
  });
}

void TGetPicThread::Finish() {
  SendStatus(QStringLiteral("Data received"));
  Terminate();
}
