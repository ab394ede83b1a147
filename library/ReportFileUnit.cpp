#include "library/ReportFileUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>
#include <cmath>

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

// The page layout of a report of the given natural width (in the document's pixels): the
// whole width on every page, so no word is ever broken and no column cut off. A report
// that fits an upright page is printed at its own size; a wider one goes across the page
// and, when it is wider still, is scaled down to the page's width.
QSizeF ReportPageSize(QPrinter& Printer, qreal NaturalWidth) {
  const auto pixels = [](const QSizeF& Points) { return Points * 96.0 / 72.0; };
  const QSizeF Upright = pixels(Printer.pageLayout().paintRect(QPageLayout::Point).size());
  if (NaturalWidth <= Upright.width()) return Upright;
  Printer.setPageOrientation(QPageLayout::Landscape);
  const QSizeF Across = pixels(Printer.pageLayout().paintRect(QPageLayout::Point).size());
  if (NaturalWidth <= Across.width()) return Across;
  return QSizeF(NaturalWidth, NaturalWidth * Across.height() / Across.width());
}

QByteArray PrintedPdf(const QString& Content, TReportFormat Format, QString* Error) {
  QTemporaryDir Folder;
  if (!Folder.isValid()) {
    if (Error) *Error = QStringLiteral("No temporary folder for the PDF: %1").arg(Folder.errorString());
    return {};
  }
  const QString PdfName = Folder.filePath(QStringLiteral("report.pdf"));
  {
    TReportDocument Document;
    SetReportContent(Document, Content, Format);
    // Laid out without limit first, the report shows the width it needs.
    Document.setTextWidth(1e7);
    const qreal NaturalWidth = std::ceil(Document.idealWidth() + 2 * Document.documentMargin());
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(PdfName);
    // A document with a page size is printed page for page, each scaled to the printer's page.
    Document.setPageSize(ReportPageSize(Printer, NaturalWidth));
    Document.print(&Printer);
  }
  QFile Pdf(PdfName);
  QByteArray Bytes;
  if (Pdf.open(QIODevice::ReadOnly)) Bytes = Pdf.readAll();
  if (Bytes.isEmpty() && Error) *Error = QStringLiteral("The PDF could not be made.");
  return Bytes;
}

// The report's bytes in the file's place, as its target wants them replaced.
bool WriteReportBytes(const QString& FileName, const QByteArray& Bytes, QString* Error, TReportTarget Target) {
  return Target == TReportTarget::OwnFile ? platform::safeReplaceFile(FileName, Bytes, Error)
                                         : platform::safeWriteFile(FileName, Bytes, Error);
}

}  // namespace

void SetReportContent(QTextDocument& Document, const QString& Content, TReportFormat Format) {
  if (Format == TReportFormat::HTML) {
    // Neighbouring cells of a report table keep a little room between their texts.
    Document.setDefaultStyleSheet(QStringLiteral("td { padding-left: 2px; padding-right: 2px; }"));
    Document.setHtml(Content);
  } else {
    Document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QTextOption Lines = Document.defaultTextOption();
    Lines.setWrapMode(QTextOption::NoWrap);  // a report line is a row: it stays one line
    Document.setDefaultTextOption(Lines);
    Document.setPlainText(Content);
  }
}

bool SaveReportLines(const QString& FileName, const QStringList& Lines, TReportFormat Format, QString* Error,
                     TReportTarget Target) {
  if (FileName.trimmed().isEmpty()) {
    if (Error) *Error = QStringLiteral("No destination file name was given.");
    return false;
  }
  QString Content;
  for (const QString& Line : Lines) Content += Line + QStringLiteral("\r\n");
  QByteArray Bytes;
  if (IsPdfReportName(FileName)) {
    Bytes = PrintedPdf(Content, Format, Error);
    if (Bytes.isEmpty()) return false;
  } else {
    if (Format == TReportFormat::HTML) Bytes = QByteArray("\xEF\xBB\xBF");
    Bytes += Content.toUtf8();
  }
  return WriteReportBytes(FileName, Bytes, Error, Target);
}

bool SaveReportPdf(const QString& FileName, TReportPages& Report, const TReportStep& Step, QString* Error,
                   TReportTarget Target) {
  const QByteArray Pdf = Report.Pdf(QFileInfo(FileName).completeBaseName(), Step, Error);
  return !Pdf.isEmpty() && WriteReportBytes(FileName, Pdf, Error, Target);
}
