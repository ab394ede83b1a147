/*
 * Turns fixed name tables into string lists that can be searched without regard to letter case,
 * and implements a list of integers with optional bounds. The field classes copy kFields in their
 * constructors; their look-ups find an index in one list and read the same index in a second. In
 * the integer list, Add, AddIntegers and Assign all end in Insert, which checks position and value
 * before storing. Put makes the same checks for a replacement.
 */
#include "core/ListsUnit.h"

#include "core/VocabularyTables.h"

#include <algorithm>

namespace {

// One row keeps all the texts of a field together, so the lists built from it share one index.
struct FieldRow {
  const char* display;
  const char* plural;
  const char* column;
  const char* type;
};

// The library track's fields in their fixed order; the two date fields have no column.
constexpr FieldRow kFields[] = {
    {"Album", "Albums", "album", "text"},
    {"Artist", "Artists", "artist", "text"},
    {"Band/Orchestra", "Bands/Orchestras", "band_orch", "text"},
    {"Bitrate", "Bitrates", "bitrate", "int"},
    {"BPM", "BPM", "bpm", "text"},
    {"CD", "CD", "cd", "text"},
    {"Comment", "Comments", "comment", "text"},
    {"Composer", "Composers", "composer", "text"},
    {"Conductor", "Conductors", "conductor", "text"},
    {"Copyright", "Copyrights", "copyright", "text"},
    {"Enc. Type", "Enc. Types", "vbr_cbr", "int"},
    {"Encoded By", "Encoded By's", "encoded_by", "text"},
    {"Feat. Artist", "Feat. Artists", "featured_artist", "text"},
    {"Filename", "Filenames", "filename", "text"},
    {"Frequency", "Frequencies", "frequency", "int"},
    {"Genre", "Genres", "genre", "text"},
    {"Language", "Languages", "lang", "text"},
    {"Length", "Lengths", "songlength", "int"},
    {"Lyricist", "Lyricists", "lyricist", "text"},
    {"Media", "Medias", "media", "text"},
    {"Mood", "Moods", "mood", "text"},
    {"Org.Artist", "Org.Artists", "org_artist", "text"},
    {"Org.Lyricist", "Org.Lyricists", "org_lyricist", "text"},
    {"Org.Title", "Org.Titles", "org_title", "text"},
    {"Org.Year", "Org.Years", "orgyear", "int"},
    {"Path", "Paths", "path", "text"},
    {"Pics", "Pics", "pics", "int"},
    {"Preference", "Preferences", "preference", "text"},
    {"Produced", "Producers", "produced", "text"},
    {"Publisher", "Publishers", "publisher", "text"},
    {"Rating", "Ratings", "rating", "int"},
    {"Rec.Date", "Rec.Dates", "", ""},
    {"Rec.Year", "Rec.Years", "recyear", "int"},
    {"Rel.Date", "Rel.Dates", "", ""},
    {"Rel.Year", "Rel.Years", "relyear", "int"},
    {"Remix", "Remixes", "remix", "text"},
    {"Set Subtitle", "Set Subtitles", "set_subtitle", "text"},
    {"Situation", "Situations", "situation", "text"},
    {"Size", "Sizes", "filesize", "int"},
    {"Software.Set", "Software Settings", "software_settings", "text"},
    {"Subtitle", "Subtitles", "subtitle", "text"},
    {"Tags", "Tags", "tags", "int"},
    {"Tempo", "Tempos", "tempo", "text"},
    {"Title", "Titles", "title", "text"},
    {"Track", "Tracks", "track", "text"},
};

// Finds `key` in `from` without regard to case and gives the entry at that index in `to`.
std::optional<QString> lookUp(const QStringList& from, const QStringList& to, const QString& key) {
  // Both lists must have the same length and order. The first match wins, so an entry that differs
  // from an earlier one only in letter case would never be reached.
  for (qsizetype n = 0; n < from.size(); ++n)
    if (from.at(n).compare(key, Qt::CaseInsensitive) == 0) return to.at(n);
  return std::nullopt;
}

// The last line gets its CR LF too: "a" and "b" give "a\r\nb\r\n".
QString joinLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

}  // namespace

// Each row adds one entry to all three lists, also when its column is empty. Skipping the date
// fields in one list would shift every later answer.
TViewFields::TViewFields() {
  for (const FieldRow& row : kFields) {
    DisplayNames << QString::fromLatin1(row.display);
    ColumnNames << QString::fromLatin1(row.column);
    PluralCaptions << QString::fromLatin1(row.plural);
  }
}

std::optional<QString> TViewFields::GetPluralCaption(const QString& ColumnName) const {
  return lookUp(ColumnNames, PluralCaptions, ColumnName);
}

std::optional<QString> TViewFields::GetColumnName(const QString& DisplayName) const {
  return lookUp(DisplayNames, ColumnNames, DisplayName);
}

// Searches the column list and answers from the same list, so "ARTIST" comes back as "artist" and
// the caller's own text is not passed on.
std::optional<QString> TViewFields::GetKnownColumnName(const QString& ColumnName) const {
  return lookUp(ColumnNames, ColumnNames, ColumnName);
}

TViewTypeFields::TViewTypeFields() {
  // Remembers the row that the loop skips so that it can be added last. kFields must contain a
  // "situation" column, because the pointer is used after the loop without a test.
  const FieldRow* situation = nullptr;
  for (const FieldRow& row : kFields) {
    if (QLatin1String(row.column) == QLatin1String("situation")) {
      situation = &row;
      continue;
    }
    ColumnNames << QString::fromLatin1(row.column);
    Types << QString::fromLatin1(row.type);
  }
  ColumnNames << QString::fromLatin1(situation->column);
  Types << QString::fromLatin1(situation->type);
}

std::optional<QString> TViewTypeFields::GetFieldType(const QString& ColumnName) const {
  return lookUp(ColumnNames, Types, ColumnName);
}

TRatingFields::TRatingFields() {
  // Index 0 is set to an empty name here and the loop starts at 1, so that the index stays equal
  // to the rating.
  Ratings << QString();
  for (std::size_t i = 1; i < RatingNames.size(); ++i) Ratings << RatingNames[i];
}

QString TRatingFields::GetText() const {
  return joinLines(Ratings);
}

TPictureTypeList::TPictureTypeList() : Names(PictureTypeNames.begin(), PictureTypeNames.end()) {}

QString TPictureTypeList::GetName(int Index) const {
  return NameAt(PictureTypeNames, Index);
}

QString TPictureTypeList::GetText() const {
  return joinLines(Names);
}

// Derives from EListError, so a handler for that type catches both index and range errors.
EOutOfRange::EOutOfRange(int Min, int Max)
    : EListError(QStringLiteral("Value must be within %1..%2").arg(Min).arg(Max).toStdString()) {}

// Limit is exclusive: callers pass the count for an existing entry and the count plus one for an
// insert position.
void TIntegerList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
}

void TIntegerList::CheckRange(qint32 Value) const {
  // Equal bounds switch the check off, whatever their value. With Min 1 and Max 5, both ends are
  // accepted and 6 throws.
  if (Min != Max && (Value < Min || Value > Max)) throw EOutOfRange(Min, Max);
}

// Bisection, valid only while the entries ascend. Index is set in either case: on a miss it is
// where the value would belong, so 7 in {3, 5, 9} gives false and 2.
bool TIntegerList::Find(qint32 Value, int& Index) const {
  bool found = false;
  int L = 0;
  int H = GetCount() - 1;
  while (L <= H) {
    const int I = (L + H) / 2;
    if (Items.at(I) < Value) {
      L = I + 1;
    } else {
      H = I - 1;
      if (Items.at(I) == Value) {
        found = true;
        // Without dupAccept, setting L above H ends the loop at the first hit. With dupAccept the
        // search goes on to the left and ends at the first equal entry: for 5 in {3, 5, 5, 5, 9}
        // the answers are 2 and 1.
        if (Duplicates != TDuplicates::dupAccept) L = I;
      }
    }
  }
  Index = L;
  return found;
}

qint32 TIntegerList::Get(int Index) const {
  CheckIndex(Index, GetCount());
  return Items.at(Index);
}

void TIntegerList::Put(int Index, qint32 Value) {
  CheckIndex(Index, GetCount());
  CheckRange(Value);
  Items[Index] = Value;
}

void TIntegerList::Sort() {
  // A list marked Sorted is taken to be in order already. Sorting does not set the mark, so
  // IndexOf keeps scanning until the owner sets it.
  if (Sorted || GetCount() <= 1) return;
  std::sort(Items.begin(), Items.end());
}

int TIntegerList::Add(qint32 Value) {
  const int index = GetCount();
  Insert(index, Value);
  return index;
}

void TIntegerList::AddIntegers(const TIntegerList& Other) {
  // Inserting into the list while looping over it would invalidate the loop's iterators. With the
  // copy, adding {1, 2} to itself gives {1, 2, 1, 2}.
  const QList<qint32> values = Other.Items;  // Other may be this list
  for (qint32 v : values) Add(v);
}

void TIntegerList::Clear() {
  Items.clear();
}

void TIntegerList::Delete(int Index) {
  CheckIndex(Index, GetCount());
  Items.removeAt(Index);
}

void TIntegerList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, GetCount());
  CheckIndex(Index2, GetCount());
  Items.swapItemsAt(Index1, Index2);
}

int TIntegerList::IndexOf(qint32 Value) const {
  // The bisection relies on the mark alone and does not check the order. An unmarked list is
  // scanned from the front, which gives the first equal entry.
  if (Sorted) {
    int index = -1;
    return Find(Value, index) ? index : -1;
  }
  return int(Items.indexOf(Value));
}

void TIntegerList::Insert(int Index, qint32 Value) {
  // The position just behind the last entry is allowed, and Add depends on it.
  CheckIndex(Index, GetCount() + 1);
  CheckRange(Value);
  Items.insert(Index, Value);
}

void TIntegerList::Move(int CurIndex, int NewIndex) {
  // Equal positions return before the bounds checks, so such a call does nothing for any index.
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  // The entries between the two positions shift by one: moving 0 to 2 in {10, 20, 30} gives {20,
  // 30, 10}.
  Items.move(CurIndex, NewIndex);
}

void TIntegerList::Assign(const TIntegerList& Source) {
  // Without this test, assigning a list to itself would clear the values before they are copied.
  if (&Source == this) return;
  // The old entries go first, so if a value then fails the bounds, the list holds only the values
  // added before it. Bounds, Sorted and Duplicates are not taken from Source.
  Clear();
  AddIntegers(Source);  // the values pass this list's own bounds
}
