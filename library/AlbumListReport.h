#pragma once
// The album report's page: one table row per chosen album with its cover, album, artist,
// number of tracks and total length, and a folder of cover files beside the page; or the
// same report as a PDF that carries its covers inside (printed from TAlbumReportSheet).
// Album, artist and the cover path are escaped, so any name shows as written.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "library/ReportPages.h"

namespace platform {
struct SaveNotes;
}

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
// The stored bytes of a picture id's cover; empty when there is none.
using TAlbumPictureData = std::function<QByteArray(qint64 PictureID)>;
// Where a report's covers come from: exported beside a page, read into a PDF.
struct TAlbumPictures {
  TAlbumPictureExport Export;
  TAlbumPictureData Data;
};

// How many albums a build handles between two reports to its step.
constexpr int kAlbumsPerStep = 16;

// An album's texts as the report shows them, unescaped: "Album - Artist", the number of
// tracks ("12 Tracks") and "Album Length: hh:mm:ss".
struct TAlbumReportTexts {
  QString Title, Tracks, Length;
};
TAlbumReportTexts AlbumReportTexts(const TAlbumReportItem& Item);

// The covers' folder for a report file: its folder, its name without ".html" (cut only
// when the name ends with it) and " Images", with a trailing "/".
QString AlbumReportPictureFolder(const QString& FileName);

// Puts the page's lines for the ticked items into Lines, exporting each ticked item's cover
// into Folder (the files written are added to Exported). Step hears how many items are
// done now and then; false when it stopped the build.
bool AlbumReportLines(QStringList& Lines, const QList<TAlbumReportItem>& Items, const QString& Folder,
                      const TAlbumPictureExport& ExportPicture, const TReportStep& Step = {},
                      QStringList* Exported = nullptr);

// Writes the report to FileName: a page with the covers' folder beside it, or a PDF (a name
// ending in ".pdf") that leaves nothing beside it. The file is replaced only by a whole new
// one. False with the reason in Error when the destination is empty, the folder cannot be
// made or the report cannot be written (covers exported so far stay); false with Error
// empty when Step stopped the build: nothing of it is left then (its covers and a folder it
// made are removed) and an earlier file is as it was. Notes, when given, gets what the new
// file could not keep of the one it replaced.
bool WriteAlbumReport(const QString& FileName, const QList<TAlbumReportItem>& Items, const TAlbumPictures& Pictures,
                      const TReportStep& Step = {}, QString* Error = nullptr, platform::SaveNotes* Notes = nullptr);
