/*
 * Writes an album report either as an HTML page with a folder of cover images beside it or as a
 * PDF, chosen by the file name. For HTML the lines are first built in memory while the covers are
 * exported, and the page is saved only once the build has finished. The step callback is asked
 * between albums and can stop the work. The exported covers are recorded as they are made, so that
 * a stopped build can remove them.
 */
#include "library/AlbumListReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/KZRContainer.h"
#include "library/AlbumReportSheet.h"
#include "library/ReportFileUnit.h"
#include "tags/LibraryHelpers.h"

TAlbumReportTexts AlbumReportTexts(const TAlbumReportItem& Item) {
  return {QStringLiteral("%1 - %2").arg(Item.Album, Item.Artist), CountText(Item.TrackCount, QStringLiteral("Track")),
          QStringLiteral("Album Length: ") + TKZRContainer::SecondsToText(Item.TotalLength, true)};
}

// "Out/Rock.html" gives "Out/Rock Images/". Only the ending ".html" is cut, in any letter case,
// hence the 5; "Out/Rock.htm" gives "Out/Rock.htm Images/". The closing slash is part of the
// result.
QString AlbumReportPictureFolder(const QString& FileName) {
  const QFileInfo Info(FileName);
  QString Name = Info.fileName();
  if (Name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) Name.chop(5);
  return Info.dir().filePath(Name + QStringLiteral(" Images")) + QLatin1Char('/');
}

// Replaces the contents of Lines. False means that Step asked to stop; Lines is then incomplete
// and must not be saved, but Exported still names the covers made so far.
bool AlbumReportLines(QStringList& Lines, const QList<TAlbumReportItem>& Items, const QString& Folder,
                      const TAlbumPictureExport& ExportPicture, const TReportStep& Step, QStringList* Exported) {
  const QString CR = QStringLiteral("\r");
  Lines = QStringList{QStringLiteral("<html><head><title>Vantor2 generated report</title><style type=\"text/css\">") +
                          CR + QStringLiteral("TD {") + CR +
                          QStringLiteral("  font-family: Verdana, Tahoma, Arial, Sans;") + CR +
                          QStringLiteral("  font-size: 8pt;") + CR + QStringLiteral("  color: black;") + CR +
                          QStringLiteral("}") + CR + QStringLiteral("</style></head><body bgcolor=\"white\">"),
                      QStringLiteral("<table border=0>")};
  const int Total = int(Items.size());
  for (int i = 0; i < Total; ++i) {
    const TAlbumReportItem& Item = Items[i];
    if (Item.Ticked) {
      // Without a picture, with an ID of -1 or with no export function, the cover stays empty and
      // the cell gets a blank instead of an image.
      const QString Cover =
          Item.PictureID == -1 || !ExportPicture ? QString() : ExportPicture(Item.PictureID, Folder);
      if (!Cover.isEmpty() && Exported) Exported->append(Cover);
      const TAlbumReportTexts Texts = AlbumReportTexts(Item);
      Lines << QStringLiteral("<tr><td colspan=2 bgcolor=\"silver\" height=\"1px\"></td></tr>")
            << QStringLiteral("<tr><td>")
            << (Cover.isEmpty() ? QStringLiteral("&nbsp;")
                                : QStringLiteral("<img src=\"%1\">").arg(Cover.toHtmlEscaped()))
            << QStringLiteral("</td><td>")
            << QStringLiteral("<b>%1</b><br>").arg(Texts.Title.toHtmlEscaped()) + CR +
                   QStringLiteral("%1<br>%2<br>").arg(Texts.Tracks, Texts.Length)
            << QStringLiteral("</td></tr>");
    }
    // The count includes albums that are not ticked, so progress runs to Total even when few rows
    // are written.
    if ((i + 1) % kAlbumsPerStep == 0 && !ReportStepGoesOn(Step, i + 1, Total)) return false;
  }
  Lines << QStringLiteral("</body></html>");
  // The final report can still stop the build. With no albums it is the only one, with 0 of 0.
  return ReportStepGoesOn(Step, Total, Total);
}

namespace {

// A page and its covers' folder; a stopped build takes back what it wrote.
bool WriteAlbumPage(const QString& FileName, const QList<TAlbumReportItem>& Items, const TAlbumPictureExport& Export,
                    const TReportStep& Step, QString* Error, platform::SaveNotes* Notes) {
  const QString Folder = AlbumReportPictureFolder(FileName);
  // Must be noted before mkpath, which creates the folder and also succeeds when it already
  // exists.
  const bool FolderWasThere = QFileInfo(Folder).isDir();
  if (!QDir().mkpath(Folder)) {
    if (Error) *Error = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(Folder));
    return false;
  }
  QStringList Lines, Exported;
  if (AlbumReportLines(Lines, Items, Folder, Export, Step, &Exported))
    return SaveReportLines(FileName, Lines, TReportFormat::HTML, Error, TReportTarget::UserFile, Notes);
  // Reached only after a stop, which leaves Error as it was. Just the covers of this run are
  // deleted, and rmdir removes a folder only when it is empty, so other files in it survive.
  for (const QString& Cover : Exported) QFile::remove(Cover);
  if (!FolderWasThere) QDir().rmdir(Folder);
  return false;
}

}  // namespace

bool WriteAlbumReport(const QString& FileName, const QList<TAlbumReportItem>& Items, const TAlbumPictures& Pictures,
                      const TReportStep& Step, QString* Error, platform::SaveNotes* Notes) {
  // Trimming serves this test only; the name is passed on as given.
  if (FileName.trimmed().isEmpty()) {
    if (Error) *Error = QStringLiteral("No destination file name was given.");
    return false;
  }
  if (!IsPdfReportName(FileName)) return WriteAlbumPage(FileName, Items, Pictures.Export, Step, Error, Notes);
  // Printed from the report's own sheet, page by page, with its covers read straight from
  // the library: nothing is exported beside it.
  TAlbumReportSheet Sheet(Items, Pictures.Data);
  // The sheet is a local object, so the PDF has to be finished within this call.
  return SaveReportPdf(FileName, Sheet, Step, Error, TReportTarget::UserFile, Notes);
}
