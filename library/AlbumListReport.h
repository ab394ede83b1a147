#pragma once
// The album report's page: one table row per chosen album with its cover, album, artist,
// number of tracks and total length, and a folder of cover files beside the page.
// Album, artist and the cover path are escaped, so any name shows as written.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TAlbumReportItem {
  qint64 PictureID = -1;  // -1 for none
  QString Album;
  QString Artist;
  int TrackCount = 0;
  int Reserved = 0;     // carried along, never shown
  qint64 TotalLength = 0;  // seconds
  bool Ticked = true;
};

// Writes the cover of a picture id into a folder; the file's path, or empty when there is
// no stored picture.
using TAlbumPictureExport = std::function<QString(qint64 PictureID, const QString& Folder)>;

// The covers' folder for a report file: its folder, its name without ".html" (cut only
// when the name ends with it) and " Images", with a trailing "/".
QString AlbumReportPictureFolder(const QString& FileName);

// The page's lines for the ticked items, exporting each ticked item's cover into Folder;
// Step runs once per item (ticked or not) with its index.
QStringList AlbumReportLines(const QList<TAlbumReportItem>& Items, const QString& Folder,
                             const TAlbumPictureExport& ExportPicture, const std::function<void(int)>& Step = {});

// Makes the covers' folder and writes the page; a PDF takes its covers in and leaves no
// folder beside it. False with the reason in Error when the
// destination is empty, the folder cannot be made or the page cannot be written (covers
// exported so far stay).
bool WriteAlbumReport(const QString& FileName, const QList<TAlbumReportItem>& Items,
                      const TAlbumPictureExport& ExportPicture, const std::function<void(int)>& Step = {},
                      QString* Error = nullptr);
