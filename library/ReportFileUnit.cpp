/*
 * Turns a finished report into bytes and hands them to the platform's file writers, or puts its
 * content into a QTextDocument for viewing. Both save functions build everything in memory first
 * and share WriteReportBytes, so a report that could not be made leaves the destination alone.
 */
#include "library/ReportFileUnit.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QTextDocument>
#include <QTextOption>

#include "platform/safe_write.h"

namespace {

// The report's bytes in the file's place, as its target wants them replaced.
bool WriteReportBytes(const QString& FileName, const QByteArray& Bytes, QString* Error, TReportTarget Target,
                      platform::SaveNotes* Notes) {
  // Notes is passed on only for a user's file; for OwnFile it stays untouched.
  return Target == TReportTarget::OwnFile ? platform::safeReplaceFile(FileName, Bytes, Error)
                                         : platform::safeWriteFile(FileName, Bytes, Error, Notes);
}

}  // namespace

void SetReportContent(QTextDocument& Document, const QString& Content, TReportFormat Format) {
  if (Format == TReportFormat::HTML) {
    // Neighbouring cells of a report table keep a little room between their texts.
    Document.setDefaultStyleSheet(QStringLiteral("td { padding-left: 2px; padding-right: 2px; }"));
    // Must follow the style sheet, which Qt applies only to HTML inserted after it was set.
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
                     TReportTarget Target, platform::SaveNotes* Notes) {
  if (FileName.trimmed().isEmpty()) {
    if (Error) *Error = QStringLiteral("No destination file name was given.");
    return false;
  }
  QString Content;
  // The last line gets its CR LF too; without lines a text file is empty and an HTML file holds
  // just the mark.
  for (const QString& Line : Lines) Content += Line + QStringLiteral("\r\n");
  QByteArray Bytes;
  if (Format == TReportFormat::HTML) Bytes = QByteArray("\xEF\xBB\xBF");
  Bytes += Content.toUtf8();
  return WriteReportBytes(FileName, Bytes, Error, Target, Notes);
}

bool SaveReportPdf(const QString& FileName, TReportPages& Report, const TReportStep& Step, QString* Error,
                   TReportTarget Target, platform::SaveNotes* Notes) {
  const QByteArray Pdf = Report.Pdf(QFileInfo(FileName).completeBaseName(), Step, Error);
  // An empty Pdf means failed or stopped; Report.Pdf has set Error only for a failure.
  return !Pdf.isEmpty() && WriteReportBytes(FileName, Pdf, Error, Target, Notes);
}
