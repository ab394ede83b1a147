#pragma once
// Small text operations the look-ups use to read the HTML pages of their sites. They
// never look past the text and report a missing marker instead of guessing.

#include <QString>
#include <QStringList>

namespace PageText {

// The text from the first Marker on (Marker included); empty when there is none.
QString From(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The text after the first Marker; empty when there is none.
QString After(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The text before the first Marker; the whole text when there is none.
QString CutAt(const QString& Text, const QString& Marker, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The text after the "<" of the first Marker (which starts with "<"); unchanged when there
// is none.
QString DropThroughTagStart(const QString& Text, const QString& Marker);
// Every ">" followed by a line end, the result split into lines (at CR LF, CR or LF).
QStringList SplitAtTags(const QString& Text);
// The text after a line's first "=" up to its first ">" after that; empty without both.
QString LinkFromLine(const QString& Line);
// True when the text says "sorry, no record" in any case.
bool NoRecord(const QString& Text);
// The first line whose first Prefix.size() characters, upper-cased, are Prefix and that
// contains one of Needles; empty when none.
QString FindLine(const QStringList& Lines, const QString& Prefix, const QStringList& Needles);
// Replaces the common HTML entities (any case) by their characters.
QString ReplaceEntities(const QString& Text);

}  // namespace PageText
