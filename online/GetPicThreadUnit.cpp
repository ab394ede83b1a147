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
  return QStringLiteral("Recieving %1/%2 bytes").arg(Received).arg(Expected);
}

QString TGetPicThread::PicturePath(const QString& Line) {
  const qsizetype slash = Line.indexOf(u'/');
  if (slash < 0) return QString();
  return PageText::CutAt(Line.mid(slash), QStringLiteral(" ")).trimmed();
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

void TGetPicThread::Execute() {
  FetchPage([this](bool ok) {
    if (!ok) {
      Terminate();
      return;
    }
    QString s = PageText::From(Content, QStringLiteral("<b>Search Result:"));
    if (s.isEmpty()) return Finish();
    s = PageText::CutAt(s.mid(1), QStringLiteral("<form name=\"form1\" method=\"submit\""));
    if (PageText::NoRecord(s)) return Finish();
    const QString line =
        PageText::FindLine(PageText::SplitAtTags(s), QStringLiteral("<A HREF"), {QStringLiteral("SingerUnid")});
    // The artist link is taken as the page gives it, resolved against the search page.
    const QString link = PageText::LinkFromLine(line).trimmed();
    if (link.isEmpty()) return Finish();
    Next(QUrl(URL).resolved(QUrl(link)).toString(), &TGetPicThread::ArtistPageArrived);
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

void TGetPicThread::ArtistPageArrived() {
  const QStringList lines = PageText::SplitAtTags(Content);
  if (Mode == 0) {
    return DownloadPicture(PageText::FindLine(
        lines, QStringLiteral("<IMG"),
        {QStringLiteral("/music/lyric.nsf/SingerPicUnid"), QStringLiteral("/music/lyric.nsf/singerPicUnid")}));
  }
  const QString link = PageText::LinkFromLine(
      PageText::FindLine(lines, QStringLiteral("<A"), {QStringLiteral("/music/lyric.nsf/singerAllAlbums/")}));
  if (link.isEmpty()) return Finish();
  Next(baseSite_ + link, &TGetPicThread::AlbumListArrived);
}

void TGetPicThread::AlbumListArrived() {
  const QString album = Album.trimmed().toUpper();
  if (album.isEmpty()) return Finish();
  for (const QString& line : PageText::SplitAtTags(Content)) {
    if (!line.toUpper().contains(album)) continue;
    const QString link = PageText::LinkFromLine(line);
    if (link.isEmpty()) break;
    return Next(baseSite_ + link, &TGetPicThread::AlbumPageArrived);
  }
  Finish();
}

void TGetPicThread::AlbumPageArrived() {
  DownloadPicture(PageText::FindLine(PageText::SplitAtTags(Content), QStringLiteral("<IMG"),
                                     {QStringLiteral("/music/lyric.nsf/CoverPicUnid")}));
}

void TGetPicThread::DownloadPicture(const QString& Line) {
  const QString path = PicturePath(Line);
  const QString stem = PictureStem(path);
  if (stem.isEmpty()) return Finish();
  ++Pass;
  DownloadToFile(baseSite_ + path, TargetFolder, stem, [this](bool ok) {
    PictureFile = ok ? DownloadedFile : QString();
    Finish();
  });
}

void TGetPicThread::Finish() {
  SendStatus(QStringLiteral("Data recieved"));
  Terminate();
}
