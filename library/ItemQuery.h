#pragma once
// A list query of the database explorer as a value: the condition and order are SQL that the
// program builds only from its own column names and operators, with one "?" per entry of
// Values. Texts typed by the user or read from tags travel only in Values, so no text can
// change what the statement does. The explorer puts the condition behind its standard
// result row query ("SELECT ... FROM ... WHERE <Condition> ORDER BY <OrderBy>").

#include <QString>
#include <QVariantList>

struct TItemQuery {
  // Empty: every track.
  QString Condition;
  QVariantList Values;
  // Empty: the explorer's own order.
  QString OrderBy;
  // Rows of mix entries (the mix entry search) rather than tracks.
  bool SubTrackSearch = false;

  bool IsEmpty() const { return Condition.isEmpty() && OrderBy.isEmpty() && !SubTrackSearch; }
  bool operator==(const TItemQuery&) const = default;
};
