#pragma once
// Downloads an artist's picture (mode 0) or an album's cover (mode 1) from the biography
// site into TargetFolder: the artist search page, the artist page, for a cover also the
// album list and the album page, then the picture. PictureFile names the file written,
// empty when none was found; the name comes from the picture path's "$file/" part,
// prefixed with "~", made one safe file-name component and given the picture's real
// extension. The pages are read off the window's thread, and every address a page names
// (artist page, album list, album, picture) is asked only where the site may lead (see
// AbstractHttpThreadUnit.h).

#include "online/AbstractHttpThreadUnit.h"

class TGetPicThread : public TAbstractHttpThread {
  Q_OBJECT
 public:
  // SearchSite: the site's search address; BaseSite: the base of its picture and album
  // paths ("Biography Search Site", "Biography Site").
  TGetPicThread(int Mode, const QString& SearchSite, const QString& BaseSite, const platform::HttpProxy& Proxy,
                const QString& TargetFolder, const QString& Album, const QString& Artist, QObject* Owner);

  // The look-up as the windows start it: sites and proxy from the settings store, an empty
  // TargetFolder meaning the downloaded-pictures folder. Null, after telling the user which
  // value to set, while "Biography Search Site" or "Biography Site" is empty.
  static TGetPicThread* Create(int Mode, const QString& TargetFolder, const QString& Album, const QString& Artist,
                               QObject* Owner);

  int Mode;
  QString Album;
  QString PictureFile;

  // The picture's file stem for a picture path: "~" + the text after "$file/", ".JPE"
  // dropped, "+" read as a blank; empty when the path has no "$file/".
  static QString PictureStem(const QString& Path);

  // The readers of the site's pages, each giving a link or picture path as the page writes
  // it, empty when the page has none. They touch nothing but the page (they run off the
  // window's thread).
  // The artist link of a search page: its first link to a "SingerUnid" after "Search
  // Result:" (before the search form); none when the page says it has no record.
  static QString ArtistLink(const QString& SearchPage);
  // The src of the page's first <img> whose src contains one of Markers.
  static QString PictureSource(const QString& Page, const QStringList& Markers);
  // The first link to the artist's album list on an artist page.
  static QString AlbumListLink(const QString& ArtistPage);
  // The first link of an album list whose text or address names Album (any case).
  static QString AlbumLink(const QString& AlbumList, const QString& Album);

 protected:
  void Execute() override;
  QString WorkStatus(qint64 Received, qint64 Expected) const override;

 private:
  // Reads the page just fetched with Find and goes on with Then on what it found; an empty
  // find ends the run.
  void ReadAndGoOn(std::function<QString(const QString& Page)> Find, void (TGetPicThread::*Then)(const QString&));
  void Next(const QString& Address, void (TGetPicThread::*Step)());
  void ArtistLinkFound(const QString& Link);
  void ArtistPageArrived();
  void AlbumListLinkFound(const QString& Link);
  void AlbumListArrived();
  void AlbumLinkFound(const QString& Link);
  void AlbumPageArrived();
  // The address of a link or picture path found on the site's pages.
  QString SiteAddress(const QString& Link) const;
  void DownloadPicture(const QString& Source);
  void Finish();

  QString baseSite_;
};
