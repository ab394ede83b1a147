/*
 * Edits stamps within lyrics lines given as plain strings, with no knowledge of the editor
 * control. FindTimeStamp yields a span that the replace and delete functions then apply to the
 * same, unchanged line; without a found span both return the line as it is.
 */
#include "explorer/Lyrics3TimeStamps.h"

namespace {
// How far the brackets are looked for on either side of the caret.
constexpr int kReach = 6;
}  // namespace

QString TimeStampText(const QString& PositionText) { return u'[' + PositionText + u']'; }

// In "[01:02:03] Hi" with the caret at 4, the left scan finds the "[" at 0 and the right scan,
// covering 3 to 9, the "]" at 9.
TTimeStampSpan FindTimeStamp(const QString& Line, int Caret) {
  TTimeStampSpan Span;
  if (Line.isEmpty() || Caret < 0 || Caret > Line.size()) return Span;
  for (int i = Caret; i >= Caret - kReach && Span.Open < 0; --i)
    if (i >= 0 && i < Line.size() && Line[i] == u'[') Span.Open = i;
  for (int i = Caret - 1; i <= Caret + kReach - 1 && Span.Close < 0; ++i)
    if (i >= 0 && i < Line.size() && Line[i] == u']') Span.Close = i;
  // A lone bracket is dropped, so callers get either a full span or -1 twice.
  if (!Span.Found()) return {};
  return Span;
}

int AddTimeStamp(QStringList& Lines, int LineIndex, const QString& Stamp) {
  if (LineIndex < 0 || LineIndex >= Lines.size() || Lines[LineIndex].isEmpty()) {
    // A trailing empty line is the one the caret stands in: it takes the stamp itself.
    if (LineIndex >= 0 && LineIndex == Lines.size() - 1) {
      Lines[LineIndex] = Stamp;
      return LineIndex;
    }
    // An empty line further up stays empty; the stamp goes to the end.
    Lines << Stamp;
    return int(Lines.size()) - 1;
  }
  QString& Line = Lines[LineIndex];
  if (Line.contains(u'[') && Line.contains(u']'))
    Line.insert(Line.lastIndexOf(u']') + 1, Stamp);
  else
    Line.prepend(Stamp);
  return LineIndex;
}

QString ReplaceTimeStamp(const QString& Line, const TTimeStampSpan& Span, const QString& PositionText) {
  if (!Span.Found() || Line.mid(Span.Open + 1, 5).trimmed().isEmpty()) return Line;
  QString Result = Line;
  Result.replace(Span.Open + 1, Span.Close - Span.Open - 1, PositionText);
  return Result;
}

QString DeleteTimeStamp(const QString& Line, const TTimeStampSpan& Span) {
  if (!Span.Found()) return Line;
  QString Result = Line;
  // Both brackets go too: a span of 0 to 9 removes 10 characters.
  Result.remove(Span.Open, Span.Close - Span.Open + 1);
  return Result;
}
