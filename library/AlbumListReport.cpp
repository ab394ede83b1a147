#include "library/AlbumListReport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/KZRContainer.h"
#include "library/ReportFileUnit.h"
#include "tags/LibraryHelpers.h"

QString AlbumReportPictureFolder(const QString& FileName) {
  const QFileInfo Info(FileName);
  QString Name = Info.fileName();
  if (Name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) Name.chop(5);
  return Info.dir().filePath(Name + QStringLiteral(" Images")) + QLatin1Char('/');
}

QStringList AlbumReportLines(const QList<TAlbumReportItem>& Items, const QString& Folder,
                             const TAlbumPictureExport& ExportPicture, const std::function<void(int)>& Step) {
  const QString CR = QStringLiteral("\r");
  QStringList Lines{QStringLiteral("<html><head><title>Vantor2 generated report</title><style type=\"text/css\">") +
                        CR + QStringLiteral("TD {") + CR +
                        QStringLiteral("  font-family: Verdana, Tahoma, Arial, Sans;") + CR +
                        QStringLiteral("  font-size: 8pt;") + CR + QStringLiteral("  color: black;") + CR +
                        QStringLiteral("}") + CR + QStringLiteral("</style></head><body bgcolor=\"white\">"),
                    QStringLiteral("<table border=0>")};
  for (int i = 0; i < Items.size(); ++i) {
    const TAlbumReportItem& Item = Items[i];
    if (Item.Ticked) {
      const QString Cover =
          Item.PictureID == -1 || !ExportPicture ? QString() : ExportPicture(Item.PictureID, Folder);
      Lines << QStringLiteral("<tr><td colspan=2 bgcolor=\"silver\" height=\"1px\"></td></tr>")
            << QStringLiteral("<tr><td>")
            << (Cover.isEmpty() ? QStringLiteral("&nbsp;")
                                : QStringLiteral("<img src=\"%1\">").arg(Cover.toHtmlEscaped()))
            << QStringLiteral("</td><td>")
            << QStringLiteral("<b>%1 - %2</b><br>").arg(Item.Album.toHtmlEscaped(), Item.Artist.toHtmlEscaped()) + CR +
                   QStringLiteral("%1<br>Album Length: %2<br>")
                       .arg(CountText(Item.TrackCount, QStringLiteral("Track")),
                            TKZRContainer::SecondsToText(Item.TotalLength, true))
            << QStringLiteral("</td></tr>");
    }
    if (Step) Step(i);
  }
  Lines << QStringLiteral("</body></html>");
  return Lines;
}

bool WriteAlbumReport(const QString& FileName, const QList<TAlbumReportItem>& Items,
                      const TAlbumPictureExport& ExportPicture, const std::function<void(int)>& Step,
                      QString* Error) {
  if (FileName.trimmed().isEmpty()) {
    if (Error) *Error = QStringLiteral("No destination file name was given.");
    return false;
  }
  // A PDF carries its covers inside; they are only needed while it is printed.
  QTemporaryDir Printing;
  if (IsPdfReportName(FileName) && !Printing.isValid()) {
    if (Error) *Error = QStringLiteral("No temporary folder for the covers: %1").arg(Printing.errorString());
    return false;
  }
  const QString Folder =
      IsPdfReportName(FileName) ? Printing.path() + QLatin1Char('/') : AlbumReportPictureFolder(FileName);
  if (!QDir().mkpath(Folder)) {
    if (Error) *Error = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(Folder));
    return false;
  }
  return SaveReportLines(FileName, AlbumReportLines(Items, Folder, ExportPicture, Step), TReportFormat::HTML, Error);
}
