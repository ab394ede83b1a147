#pragma once
// Saving a report's lines: text in UTF-8, HTML in UTF-8 with a byte-order mark, and a
// destination ending in ".pdf" as the HTML (or the text) laid out and printed to PDF,
// pictures the page names by their local paths included. The file is replaced safely:
// on failure the old one stays as it was.

#include <QString>
#include <QStringList>

enum class TReportFormat { Text, HTML };

// The lines, each followed by CR LF. False with the reason in Error when nothing was
// written (an empty destination is refused).
bool SaveReportLines(const QString& FileName, const QStringList& Lines, TReportFormat Format, QString* Error = nullptr);
