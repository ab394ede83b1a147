#pragma once
// The query builder's criteria as a value, and the two list queries made of them: the
// tracks (tblDetail) and the songs inside mix files (tblMix). Every criterion has a fixed
// column and its operator comes from a fixed list, so the condition text is made only of the
// program's own words; every text, number, length and name the user typed travels as a
// bound value of the item query. Inside a text "*" stands for any run of characters and "?"
// for any one character; a typed "%" or "_" is that character itself (the patterns are
// matched with "\" as the escape character).

#include <QString>
#include <QStringList>
#include <array>

#include "library/ItemQuery.h"

enum class TCriterionKind { Text, Number, Length, Rating, Library, Volume };

struct TCriterionDef {
  const char* Name;          // its name in saved queries; library and volume are not saved
  TCriterionKind Kind;
  const char* DetailColumn;  // qualified column of the track query
  const char* MixColumn;     // qualified column of the mix query; nullptr when not used there
};

inline constexpr int CriterionCount = 28;

// The criteria in the order they become clauses (and are saved).
const std::array<TCriterionDef, CriterionCount>& CustomQueryCriteria();
// The index of the criterion saved as Name; -1 when there is none.
int CriterionIndex(const QString& Name);

struct TCriterionValue {
  QString Text;      // a text criterion's text; the first value of a number or length
  QString Operator;  // number and length: one of CustomQuery::Operators(), "" for none
  QString Text2;     // the second value of a number or length ("Between")
  int Index = 0;     // rating: 0 none, 1 "Awesome" ... 6 "Unrated"
  bool operator==(const TCriterionValue&) const = default;
};

struct TCustomQuery {
  QString Operator = QStringLiteral("AND");  // the joining word: "AND" or "OR"
  QString All;                               // when set, replaces every other criterion
  std::array<TCriterionValue, CriterionCount> Values;

  TCriterionValue& operator[](const char* Name) { return Values[size_t(CriterionIndex(QLatin1String(Name)))]; }
  const TCriterionValue& operator[](const char* Name) const {
    return Values[size_t(CriterionIndex(QLatin1String(Name)))];
  }
  bool operator==(const TCustomQuery&) const = default;
};

namespace CustomQuery {

// The items of an operator combo: none, "=", ">", "<", ">=", "<=", "!=", "Between".
const QStringList& Operators();
// The items of the rating combo: none, "Awesome", "Very Good", "Good", "Poor", "Bad", "Unrated".
const QStringList& RatingItems();
// The stored rating of a rating combo index 1..6 ("Awesome" 5 ... "Unrated" 0).
int StoredRating(int Index);
// "OR" stays "OR"; anything else joins with "AND".
QString JoiningWord(const QString& Operator);
// "hh:mm:ss" as seconds; a part that is not a number counts 0.
int LengthSeconds(const QString& Text);
// The LIKE pattern of a typed text: "*" -> "%", "?" -> "_", a typed "%", "_" or "\"
// escaped with "\", wrapped in "%" when Anywhere.
QString LikePattern(const QString& Text, bool Anywhere);

// The track query; an empty query (IsEmpty) when no criterion is set.
TItemQuery BuildDetailQuery(const TCustomQuery& Query);
// The mix-entry query (SubTrackSearch set); an empty query when no criterion applies.
TItemQuery BuildMixQuery(const TCustomQuery& Query);

}  // namespace CustomQuery
