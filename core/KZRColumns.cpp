/*
 * Defines the list columns in one table and answers questions about them by caption. Each entry
 * holds an id, the caption, the kind of sort key, a function for the cell text and two for the
 * sort key, of which only the one fitting the kind is set. Cell functions also get the row context
 * from KZRRowContext, which decides where "N/A" or a mix text replaces the value. Sort functions
 * see only the row data, so Length shows its text but sorts by seconds, and Artist sorts by its
 * sort-order field.
 */
#include "core/KZRColumns.h"

#include <QHash>
#include <array>

#include "core/VocabularyTables.h"
#include "tags/size_text.h"

namespace {

// Both the text shown for cells without a meaning and the value KZRRowContext compares Band with,
// so changing it also changes which rows count as marked.
const QString NA = QStringLiteral("N/A");

// Musepack stream headers number their channel modes differently from MPEG.
const std::array<QString, 5> MusepackChannelNames = {"Unknown", "Stereo", "Joint Stereo", "Unknown", "Mono"};

// Year 0 means no year and gives an empty cell, while a marked row gives "N/A" whatever the year.
QString yearText(const TKZRRowContext& c, int year) {
  if (c.Marked) return NA;
  return year == 0 ? QString() : QString::number(year);
}

// Cells that only mean something for the counted item types.
QString countedNumber(const TKZRNodeData& d, const TKZRRowContext& c, qint64 value) {
  // A plain number is shown only for item types 0, 5 and 6 in rows that are neither marked nor mix
  // rows. A 0 is shown as "0", unlike in yearText.
  if (c.Marked || c.MixRow || !IsCountedItemType(d.ItemType)) return NA;
  return QString::number(value);
}

// Item type 3 passes here although it is not a counted type, so such a row can show its path while
// its bitrate reads "N/A".
QString fileField(const TKZRNodeData& d, const QString& value) { return IsFileItemType(d.ItemType) ? value : NA; }

// For columns whose cell and sort key are the same text field. It is a macro because the member
// name has to be pasted into both lambdas. The row context is ignored, so marked and mix rows show
// the field as it is. The table's size is written out: a new row needs a higher count, and too
// high a count would leave blank entries without functions.
#define TEXT_COLUMN(id, caption, field)                                                          \
  TKZRColumnDef {                                                                                \
    id, QStringLiteral(caption), TKZRSortKey::Text,                                              \
        [](const TKZRNodeData& d, const TKZRRowContext&) { return d.field; },                   \
        [](const TKZRNodeData& d) { return d.field; }, nullptr                                   \
  }

// The three sort-order columns sort by their own text: keeping every pair equal would make
// the click do nothing.
const std::array<TKZRColumnDef, 57> Columns = {{
    TEXT_COLUMN(65024, "Tempo", Tempo),
    TEXT_COLUMN(65025, "Artist Sort Order", ArtistSortOrder),
    TEXT_COLUMN(65026, "Album Sort Order", AlbumSortOrder),
    TEXT_COLUMN(65027, "Title Sort Order", TitleSortOrder),
    TEXT_COLUMN(65028, "Volume", Volume),
    TEXT_COLUMN(65029, "Library", Library),
    TEXT_COLUMN(65030, "Encoding Date", EncodingDate),
    TEXT_COLUMN(65031, "File Owner", FileOwner),
    TEXT_COLUMN(65032, "Org. Filename", OriginalFileName),
    TEXT_COLUMN(65033, "Studio", Studio),
    TEXT_COLUMN(65040, "Org. Lyricist", OriginalLyricist),
    TEXT_COLUMN(65041, "Org. Title", OriginalTitle),
    {65042, QStringLiteral("Org. Year"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return yearText(c, d.OriginalYear); }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.OriginalYear); }},
    {65043, QStringLiteral("Number of Pics."), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       if (c.Marked || c.MixRow || !IsCountedItemType(d.ItemType)) return NA;
       // No pictures gives an empty cell rather than "0"; "N/A" is kept for rows where the count
       // has no meaning.
       return d.PictureCount < 1 ? QString() : QString::number(d.PictureCount);
     },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.PictureCount); }},
    TEXT_COLUMN(65044, "Preference", Preference),
    TEXT_COLUMN(65045, "Produced", Produced),
    TEXT_COLUMN(65046, "Publisher", Publisher),
    {65047, QStringLiteral("Rating"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return c.Marked ? NA : RatingCellText(d.Rating); },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.Rating); }},
    {65048, QStringLiteral("Rel. Year"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return yearText(c, d.ReleaseYear); }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.ReleaseYear); }},
    TEXT_COLUMN(65049, "Remix", Remix),
    TEXT_COLUMN(65050, "Album Subtitle", SetSubtitle),
    TEXT_COLUMN(65051, "Situation", Situation),
    {65052, QStringLiteral("Size"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       if (c.Marked || c.MixRow || !IsCountedItemType(d.ItemType)) return NA;
       // The sort key is the size in bytes, so files whose megabyte texts are equal are still
       // ordered by their real size.
       return BytesToMegabytesText(quint64(d.FileSize));
     },
     nullptr, [](const TKZRNodeData& d) { return d.FileSize; }},
    TEXT_COLUMN(65053, "Software Settings", SoftwareSettings),
    TEXT_COLUMN(65054, "Subtitle", Subtitle),
    {65055, QStringLiteral("Tags"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       if (c.Marked) return NA;
       // Must come before the item type test, so that a mix row reads "Mix" whatever its type.
       if (c.MixRow) return QStringLiteral("Mix");
       return IsCountedItemType(d.ItemType) ? NameAt(TagKindCodes, d.TagKinds) : NA;
     },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.TagKinds); }},
    TEXT_COLUMN(65056, "Conductor", Conductor),
    TEXT_COLUMN(65057, "Copyright", Copyright),
    {65058, QStringLiteral("Enc. Type"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       if (c.Marked || c.MixRow || !IsCountedItemType(d.ItemType)) return NA;
       return NameAt(BitRateModeNames, d.EncodingType);
     },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.EncodingType); }},
    TEXT_COLUMN(65059, "Encoded By", EncodedBy),
    TEXT_COLUMN(65060, "Encoder", Encoder),
    TEXT_COLUMN(65061, "Featured Artist", FeaturedArtist),
    {65062, QStringLiteral("File Date"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return c.Marked ? NA : fileField(d, d.FileDateText); },
     [](const TKZRNodeData& d) { return d.FileDateText; }, nullptr},
    TEXT_COLUMN(65063, "Format", FormatText),
    {65064, QStringLiteral("Frequency"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return countedNumber(d, c, d.Frequency); }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.Frequency); }},
    TEXT_COLUMN(65065, "Language", Language),
    {65066, QStringLiteral("Length"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return d.LengthText; }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.LengthSeconds); }},
    TEXT_COLUMN(65067, "Lyricist", Lyricist),
    TEXT_COLUMN(65068, "Media", Media),
    {65069, QStringLiteral("Mixed CD"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       if (c.Marked) return NA;
       if (c.MixRow) return QStringLiteral("Yes");
       // Mix rows have been answered above. What arrives here with RowKind 1 has no mix tag or is
       // in a list that is not the library, and reads "No" even if HasMixTag is set.
       if (d.RowKind == 1) return QStringLiteral("No");
       return d.HasMixTag ? QStringLiteral("Yes") : QStringLiteral("No");
     },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.HasMixTag); }},
    TEXT_COLUMN(65070, "Mood", Mood),
    TEXT_COLUMN(65071, "Org. Artist", OriginalArtist),
    {65073, QStringLiteral("Path"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return fileField(d, d.Path); },
     [](const TKZRNodeData& d) { return d.Path; }, nullptr},
    {65074, QStringLiteral("Filename"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return fileField(d, d.FileName); },
     [](const TKZRNodeData& d) { return d.FileName; }, nullptr},
    {65075, QStringLiteral("Artist"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return d.Artist; },
     [](const TKZRNodeData& d) { return d.ArtistSortOrder; }, nullptr},
    {65076, QStringLiteral("Album"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return d.Album; },
     [](const TKZRNodeData& d) { return d.AlbumSortOrder; }, nullptr},
    {65077, QStringLiteral("Title"), TKZRSortKey::Text,
     [](const TKZRNodeData& d, const TKZRRowContext&) { return d.Title; },
     [](const TKZRNodeData& d) { return d.TitleSortOrder; }, nullptr},
    TEXT_COLUMN(65078, "Genre", Genre),
    {65079, QStringLiteral("Rec. Year"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return yearText(c, d.RecordingYear); }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.RecordingYear); }},
    TEXT_COLUMN(65080, "Track", Track),
    TEXT_COLUMN(65081, "Comment", Comment),
    TEXT_COLUMN(65082, "Band/Orchestra", Band),
    {65083, QStringLiteral("Bitrate"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) { return countedNumber(d, c, d.Bitrate); }, nullptr,
     [](const TKZRNodeData& d) { return qint64(d.Bitrate); }},
    TEXT_COLUMN(65084, "BPM", BPM),
    TEXT_COLUMN(65085, "CD", CD),
    {65086, QStringLiteral("Channels"), TKZRSortKey::Number,
     [](const TKZRNodeData& d, const TKZRRowContext& c) {
       return c.Marked ? NA : ChannelModeText(d.FileKind, d.ChannelMode);
     },
     nullptr, [](const TKZRNodeData& d) { return qint64(d.ChannelMode); }},
    TEXT_COLUMN(65087, "Composer", Composer),
}};

#undef TEXT_COLUMN

}  // namespace

// Works out once per row what the cell functions need to know. Marked needs a playlist and MixRow
// a library, so a row is never both.
TKZRRowContext KZRRowContext(const TKZRNodeData& Data, TKZRListKind Kind) {
  TKZRRowContext c;
  // All three conditions must hold. A playlist row that is available but has unread tags is marked
  // while its Band is exactly "N/A"; with any other Band text it is not, and its cells show their
  // stored values.
  c.Marked = Kind == TKZRListKind::Playlist && !(Data.Available && Data.TagsRead) && Data.Band == NA;
  c.MixRow = Kind == TKZRListKind::Library && Data.RowKind == 1 && Data.HasMixTag;
  return c;
}

// The types for which size, bitrate, frequency, picture count and the like are shown;
// IsFileItemType adds type 3 for the columns about the file itself.
bool IsCountedItemType(int ItemType) { return ItemType == 0 || ItemType == 5 || ItemType == 6; }
bool IsFileItemType(int ItemType) { return IsCountedItemType(ItemType) || ItemType == 3; }

// The match is exact, including case, and an unknown caption gives nullptr. The index is built on
// the first call and points into the constant table, so the results stay valid and must not be
// deleted. Captions have to be unique, since a later entry would replace an earlier one in the
// hash. Static initialisers in other source files must not call this, as the table may not be
// built yet.
const TKZRColumnDef* FindColumnDef(const QString& Caption) {
  static const QHash<QString, const TKZRColumnDef*> byCaption = [] {
    QHash<QString, const TKZRColumnDef*> h;
    for (const TKZRColumnDef& c : Columns) h.insert(c.Caption, &c);
    return h;
  }();
  return byCaption.value(Caption, nullptr);
}

// Captions come in table order, from "Tempo" to "Composer", not in any display order.
QStringList AllColumnCaptions() {
  QStringList list;
  for (const TKZRColumnDef& c : Columns) list << c.Caption;
  return list;
}

// The same ChannelMode number has a different meaning for each kind of file, so FileKind picks the
// name table first. Kinds other than 1 and 2 use the general mode names.
QString ChannelModeText(int FileKind, int ChannelMode) {
  switch (FileKind) {
    case 1: return NameAt(MusepackChannelNames, ChannelMode);
    case 2: return NameAt(ChannelCountNames, ChannelMode);
    default: return NameAt(ChannelModeNames, ChannelMode);
  }
}

// Ratings outside 0 to 5 are pulled to the nearest end before the lookup: 7 reads like 5, and -1
// like 0. The Rating column still sorts by the unclamped number.
QString RatingCellText(int Rating) { return NameAt(RatingNames, qBound(0, Rating, 5)); }
