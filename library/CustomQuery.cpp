/*
 * Turns the criteria of a custom query into an SQL condition with "?" placeholders and the list of
 * values to bind to them. Build does this for both public functions, choosing the track or the mix
 * song column of each criterion from kCriteria. A text in "All" takes a path of its own and the
 * other criteria are then not looked at. Otherwise each filled-in criterion adds a clause to
 * TClauses, which joins them at the end. Values are bound by position, so their order must follow
 * that of the placeholders.
 */
#include "library/CustomQuery.h"

#include <QVariantList>

#include "core/TrackSearchText.h"

namespace {

using K = TCriterionKind;

constexpr std::array<TCriterionDef, CriterionCount> kCriteria{{
    {"artist", K::Text, "tblDetail.artist", "tblMix.artist"},
    {"featured_artist", K::Text, "tblDetail.featured_artist", "tblMix.featured_artist"},
    {"title", K::Text, "tblDetail.title", "tblMix.title"},
    {"subtitle", K::Text, "tblDetail.subtitle", "tblMix.subtitle"},
    {"remix", K::Text, "tblDetail.remix", "tblMix.remix"},
    {"album", K::Text, "tblDetail.album", nullptr},
    {"composer", K::Text, "tblDetail.composer", "tblMix.composer"},
    {"lyricist", K::Text, "tblDetail.lyricist", "tblMix.lyricist"},
    {"recyear", K::Number, "tblDetail.recyear", nullptr},
    {"relyear", K::Number, "tblDetail.relyear", "tblMix.rel_year"},
    {"genre", K::Text, "tblDetail.genre", "tblMix.genre"},
    {"mood", K::Text, "tblDetail.mood", "tblMix.mood"},
    {"preference", K::Text, "tblDetail.preference", "tblMix.preference"},
    {"situation", K::Text, "tblDetail.situation", "tblMix.situation"},
    {"tempo", K::Text, "tblDetail.tempo", "tblMix.tempo"},
    {"rating", K::Rating, "tblDetail.rating", nullptr},
    {"path", K::Text, "tblDetail.path", nullptr},
    {"filename", K::Text, "tblDetail.filename", nullptr},
    {"bitrate", K::Number, "tblDetail.bitrate", nullptr},
    {"frequency", K::Number, "tblDetail.frequency", nullptr},
    {"songlength", K::Length, "tblDetail.songlength", "tblMix.songlength"},
    {"filesize", K::Number, "tblDetail.filesize", nullptr},
    {"org_artist", K::Text, "tblDetail.org_artist", nullptr},
    {"org_title", K::Text, "tblDetail.org_title", nullptr},
    {"org_lyricist", K::Text, "tblDetail.org_lyricist", nullptr},
    {"orgyear", K::Number, "tblDetail.orgyear", nullptr},
    {"library", K::Library, "tblCollections.DisplayName", "tblCollections.DisplayName"},
    {"volume", K::Volume, "tblAliases.DisplayName", "tblAliases.DisplayName"},
}};

// The columns a text in "All" is looked for in, when it replaces the other criteria.
constexpr const char* kMixAllColumns[] = {
    "tblMix.artist", "tblMix.title",     "tblMix.remix",      "tblMix.featured_artist", "tblMix.subtitle",
    "tblMix.genre",  "tblMix.mood",      "tblMix.preference", "tblMix.situation",       "tblMix.tempo",
    "tblMix.lyricist", "tblMix.composer", "tblMix.band_orch", "tblMix.conductor"};

// A whole number typed into a value edit; 0 (the edits' least value) when it is none.
qint64 NumberOf(const QString& Text) {
  // Text that is no number, or one too large for 64 bits, leaves Ok false and so counts as 0.
  bool Ok = false;
  const qint64 N = Text.trimmed().toLongLong(&Ok);
  return Ok ? N : 0;
}

// Collects clauses and their values in step: each clause appends exactly as many values as it has
// placeholders. Column names and operators become part of the SQL text, so they must come from
// fixed lists, while what the user typed goes into Values.
struct TClauses {
  QStringList Parts;
  QVariantList Values;

  void Like(const QString& Column, const QString& Pattern) {
    // The escape character must be the one LikePattern puts before literal wildcards.
    Parts << QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(Column);
    Values << Pattern;
  }
  // A comparison; Op is one of the fixed operator items, never typed text.
  void Compare(const QString& Column, const QString& Op, const QVariant& First, const QVariant& Second,
               bool HasSecond) {
    // Between with only a first value means equality: 1999 alone gives "= 1999", while 1999 and
    // 2005 give a range that includes both ends.
    if (Op == QLatin1String("Between")) {
      if (HasSecond) {
        Parts << QStringLiteral("(%1 BETWEEN ? AND ?)").arg(Column);
        Values << First << Second;
      } else {
        Parts << QStringLiteral("(%1 = ?)").arg(Column);
        Values << First;
      }
      return;
    }
    Parts << QStringLiteral("(%1 %2 ?)").arg(Column, Op == QLatin1String("!=") ? QStringLiteral("<>") : Op);
    Values << First;
  }

  TItemQuery Query(const QString& Operator, bool Mix) const {
    TItemQuery Result;
    // Without clauses the result stays a default TItemQuery.
    if (Parts.isEmpty()) return Result;
    Result.Condition = Parts.join(QLatin1Char(' ') + CustomQuery::JoiningWord(Operator) + QLatin1Char(' '));
    Result.Values = Values;
    Result.SubTrackSearch = Mix;
    return Result;
  }
};

TItemQuery Build(const TCustomQuery& Query, bool Mix) {
  if (!Query.All.isEmpty()) {
    // One text looked for in every text column: whole text for mix songs, anywhere for tracks.
    // One like_any call per row tests all the columns, as their LIKEs joined with OR would.
    QStringList Columns;
    if (Mix) {
      for (const char* Column : kMixAllColumns) Columns << QLatin1String(Column);
    } else {
      for (const QString& Column : TrackSearchText::Columns()) Columns << QStringLiteral("tblDetail.") + Column;
    }
    // For "abc" a track is tested against "%abc%" and a mix song against "abc".
    const QString Pattern = CustomQuery::LikePattern(Query.All, !Mix);
    TItemQuery Result;
    Result.Condition = QStringLiteral("like_any(?, '\\', %1)").arg(Columns.join(QStringLiteral(", ")));
    Result.Values = {Pattern};
    if (!Mix) {
      // The tracks' search text tells first which tracks may hold the text anywhere; only
      // their own columns are tested.
      Result.Condition =
          QStringLiteral("tblDetail.id IN (%1) AND ").arg(TrackSearchText::CandidateQuery()) + Result.Condition;
      // The candidate query stands before like_any in the condition, so its value must come first;
      // both are the same pattern.
      Result.Values.prepend(Pattern);
    }
    Result.SubTrackSearch = Mix;
    return Result;
  }
  TClauses C;
  for (size_t I = 0; I < kCriteria.size(); ++I) {
    const TCriterionDef& D = kCriteria[I];
    const TCriterionValue& V = Query.Values[I];
    const char* Column = Mix ? D.MixColumn : D.DetailColumn;
    // A bitrate criterion, for example, is left out of a mix query and the remaining clauses are
    // joined without it.
    if (!Column) continue;
    const QString Col = QLatin1String(Column);
    switch (D.Kind) {
      case K::Text:
      case K::Library:
      case K::Volume:
        if (!V.Text.isEmpty()) C.Like(Col, CustomQuery::LikePattern(V.Text, true));
        break;
      case K::Number:
        // Operators() begins with an empty item, so the contains test alone would let an empty
        // operator through. The test matters because Compare writes the operator into the SQL
        // text.
        if (V.Operator.isEmpty() || V.Text.isEmpty() || !CustomQuery::Operators().contains(V.Operator)) break;
        C.Compare(Col, V.Operator, NumberOf(V.Text), NumberOf(V.Text2), !V.Text2.isEmpty());
        break;
      case K::Length: {
        const int First = CustomQuery::LengthSeconds(V.Text);
        // A length of 0 counts as not filled in, so "00:00:00" adds no clause; as second value it
        // turns Between into equality.
        if (V.Operator.isEmpty() || First == 0 || !CustomQuery::Operators().contains(V.Operator)) break;
        const int Second = CustomQuery::LengthSeconds(V.Text2);
        C.Compare(Col, V.Operator, First, Second, Second != 0);
        break;
      }
      case K::Rating:
        // Index 0 is the blank item and adds no clause. It has to be stopped here, since
        // StoredRating would give 0 for it, the same as for "Unrated".
        if (V.Index >= 1 && V.Index <= 6) C.Compare(Col, QStringLiteral("="), CustomQuery::StoredRating(V.Index), {}, false);
        break;
    }
  }
  return C.Query(Query.Operator, Mix);
}

}  // namespace

const std::array<TCriterionDef, CriterionCount>& CustomQueryCriteria() { return kCriteria; }

// The name must match exactly, case included; an unknown one gives -1, which must be tested before
// it is used as an index.
int CriterionIndex(const QString& Name) {
  for (size_t I = 0; I < kCriteria.size(); ++I)
    if (Name == QLatin1String(kCriteria[I].Name)) return int(I);
  return -1;
}

namespace CustomQuery {

// Apart from the blank item, "!=" and "Between", which Compare treats specially, these texts go
// into the SQL as they are.
const QStringList& Operators() {
  static const QStringList Items{QString(),         QStringLiteral("="),  QStringLiteral(">"),
                                 QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<="),
                                 QStringLiteral("!="), QStringLiteral("Between")};
  return Items;
}

// The order is tied to StoredRating, which computes the stored value from the position in this
// list.
const QStringList& RatingItems() {
  static const QStringList Items{QString(),           QStringLiteral("Awesome"), QStringLiteral("Very Good"),
                                 QStringLiteral("Good"), QStringLiteral("Poor"),    QStringLiteral("Bad"),
                                 QStringLiteral("Unrated")};
  return Items;
}

// The list runs from best to worst and the stored numbers the other way: "Awesome" at 1 gives 5,
// "Bad" at 5 gives 1, "Unrated" at 6 gives 0.
int StoredRating(int Index) { return Index >= 1 && Index <= 5 ? 6 - Index : 0; }

QString JoiningWord(const QString& Operator) {
  // Anything other than "OR" gives AND, so no other text reaches the SQL from here.
  return Operator == QLatin1String("OR") ? QStringLiteral("OR") : QStringLiteral("AND");
}

int LengthSeconds(const QString& Text) {
  // Reads two characters at a fixed place, so the text must have the form hh:mm:ss with leading
  // zeros: "01:02:03" gives 3600 + 120 + 3 = 3723. A part that is missing, negative or no number
  // counts as 0.
  const auto Part = [&Text](int From) {
    bool Ok = false;
    const int N = Text.mid(From, 2).toInt(&Ok);
    return Ok && N >= 0 ? N : 0;
  };
  return Part(0) * 3600 + Part(3) * 60 + Part(6);
}

QString LikePattern(const QString& Text, bool Anywhere) {
  QString Pattern;
  Pattern.reserve(Text.size() + 2);
  // The user's wildcards * and ? become % and _, and typed %, _ and backslash are escaped to stand
  // for themselves. "a_b*" becomes "a\_b%", and with Anywhere "%a\_b%%".
  for (const QChar C : Text) {
    if (C == u'*') {
      Pattern += u'%';
    } else if (C == u'?') {
      Pattern += u'_';
    } else {
      if (C == u'%' || C == u'_' || C == u'\\') Pattern += u'\\';  // the typed character itself
      Pattern += C;
    }
  }
  return Anywhere ? QLatin1Char('%') + Pattern + QLatin1Char('%') : Pattern;
}

// The same criteria can go to both functions; the conditions differ in the tables they name, so
// each fits only its own kind of search.
TItemQuery BuildDetailQuery(const TCustomQuery& Query) { return Build(Query, false); }

TItemQuery BuildMixQuery(const TCustomQuery& Query) { return Build(Query, true); }

}  // namespace CustomQuery
