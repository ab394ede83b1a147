#include "library/ReportFileUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include "platform/safe_write.h"

namespace {

// A document whose pictures come only from local files named by absolute paths (or file
// addresses): a report never reaches out to the network.
class TReportDocument : public QTextDocument {
 protected:
  QVariant loadResource(int Type, const QUrl& Name) override {
    if (Type != QTextDocument::ImageResource) return QTextDocument::loadResource(Type, Name);
    const QString Path = Name.isLocalFile() ? Name.toLocalFile() : Name.scheme().isEmpty() ? Name.path() : QString();
    if (Path.isEmpty() || !QFileInfo(Path).isAbsolute()) return {};
    QImage Image(Path);
    return Image.isNull() ? QVariant() : QVariant(Image);
  }
};

QByteArray PrintedPdf(const QString& Content, TReportFormat Format, QString* Error) {
  QTemporaryDir Folder;
  if (!Folder.isValid()) {
    if (Error) *Error = QStringLiteral("No temporary folder for the PDF: %1").arg(Folder.errorString());
    return {};
  }
  const QString PdfName = Folder.filePath(QStringLiteral("report.pdf"));
  {
    TReportDocument Document;
    if (Format == TReportFormat::HTML) {
      Document.setHtml(Content);
    } else {
      Document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      Document.setPlainText(Content);
    }
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(PdfName);
    Document.print(&Printer);
  }
  QFile Pdf(PdfName);
  QByteArray Bytes;
  if (Pdf.open(QIODevice::ReadOnly)) Bytes = Pdf.readAll();
  if (Bytes.isEmpty() && Error) *Error = QStringLiteral("The PDF could not be made.");
  return Bytes;
}

}  // namespace

bool SaveReportLines(const QString& FileName, const QStringList& Lines, TReportFormat Format, QString* Error,
                     TReportTarget Target) {
  if (FileName.trimmed().isEmpty()) {
    if (Error) *Error = QStringLiteral("No destination file name was given.");
    return false;
  }
  QString Content;
  for (const QString& Line : Lines) Content += Line + QStringLiteral("\r\n");
  QByteArray Bytes;
  if (FileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    Bytes = PrintedPdf(Content, Format, Error);
    if (Bytes.isEmpty()) return false;
  } else {
    if (Format == TReportFormat::HTML) Bytes = QByteArray("\xEF\xBB\xBF");
    Bytes += Content.toUtf8();
  }
  return Target == TReportTarget::OwnFile ? platform::safeReplaceFile(FileName, Bytes, Error)
                                         : platform::safeWriteFile(FileName, Bytes, Error);
}
