#pragma once
// The time stamps of Lyrics3 lyrics lines ("[hh:mm:ss]" before the text) as the Lyrics3
// editor adds, finds, replaces and deletes them. Every search stays inside the line the
// caret is in: a bracket of a neighbouring line never counts.

#include <QString>
#include <QStringList>

struct TTimeStampSpan {
  int Open = -1;   // index of the "[" in the line
  int Close = -1;  // index of the "]" in the line, after Open
  bool Found() const { return Open >= 0 && Close > Open; }
};

// "[" + PositionText + "]".
QString TimeStampText(const QString& PositionText);

// The stamp around Caret (0 = before the first character of Line): a "[" among the seven
// characters from the one after the caret leftwards, a "]" among the seven from the one
// before the caret rightwards, the first found each way, the "]" after the "[".
TTimeStampSpan FindTimeStamp(const QString& Line, int Caret);

// Adds Stamp to line LineIndex of Lines: an empty line (or none) adds a new last line
// holding only the stamp; a line with "[" and "]" gets it after its last "]"; any other
// line gets it in front. Returns the index of the line that received the stamp.
int AddTimeStamp(QStringList& Lines, int LineIndex, const QString& Stamp);

// The line with the text between the span's brackets replaced by PositionText; unchanged
// when no stamp is found or the five characters after its "[" are blank.
QString ReplaceTimeStamp(const QString& Line, const TTimeStampSpan& Span, const QString& PositionText);

// The line without the span's stamp, brackets included.
QString DeleteTimeStamp(const QString& Line, const TTimeStampSpan& Span);
