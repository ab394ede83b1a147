#pragma once
// Saving a report: its lines as text in UTF-8 or HTML in UTF-8 with a byte-order mark, or
// its pages printed as a PDF. The file is replaced safely: on failure the old one stays as
// it was.

#include <QString>
#include <QStringList>

#include "library/ReportPages.h"

namespace platform {
struct SaveNotes;
}

class QTextDocument;

enum class TReportFormat { Text, HTML };

// True for a destination that is written as a PDF.
inline bool IsPdfReportName(const QString& FileName) {
  return FileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// How the file takes its place: the user's own file keeps its permissions; a file of the
// program's own (a preview in the cache folder) replaces whatever entry is there, a
// symbolic link included, and is private to the user.
enum class TReportTarget { UserFile, OwnFile };

// The lines, each followed by CR LF, as a text or HTML file (a PDF is printed from the
// report's pages instead, below). False with the reason in Error when nothing was
// written (an empty destination is refused).
// Notes, when given, receives what the user must hear of a user's file written through a new
// copy (platform::SaveNotes).
bool SaveReportLines(const QString& FileName, const QStringList& Lines, TReportFormat Format, QString* Error = nullptr,
                     TReportTarget Target = TReportTarget::UserFile, platform::SaveNotes* Notes = nullptr);

// Report printed page by page as a PDF (titled after the file's name) into FileName. False
// with the reason in Error when nothing was written; false with Error untouched when Step
// stopped the print (the file is then as it was).
bool SaveReportPdf(const QString& FileName, TReportPages& Report, const TReportStep& Step, QString* Error = nullptr,
                   TReportTarget Target = TReportTarget::UserFile, platform::SaveNotes* Notes = nullptr);

// Puts a report into a document as the file preview lays it out: HTML with a
// little room between neighbouring cells, text in a fixed font with every line one row.
void SetReportContent(QTextDocument& Document, const QString& Content, TReportFormat Format);
