/*
 * Turns the tags of a loaded file into text by way of placeholders such as %Artist%. One fixed
 * table ties each display name and code to a function that reads the value. LoadValues fills a
 * list of values in table order, BuildTemplate joins the chosen fields into a template of codes,
 * and Expand replaces the codes with the values. Values must be loaded before BuildTemplate, which
 * checks them for emptiness or fills the empty ones, and Expand must come after it to see those
 * fillings.
 */
#include "templates/ParseClassUnit.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "tags/MP3Object.h"

namespace {

using Getter = std::function<QString(const TMP3Object&)>;

// One row of the table: the name shown to the user, the code written in templates and the function
// that reads the value.
struct Placeholder {
  const char* DisplayName;
  const char* Code;
  Getter Get;
};

QString number(int Value) { return QString::number(Value); }

// The rating is clamped to the six names: 0 or less gives "-", 3 gives "Good" and 7 gives
// "Awesome".
QString ratingName(int Rating) {
  static const char* const Names[] = {"-", "Bad", "Poor", "Good", "Very Good", "Awesome"};
  return QString::fromLatin1(Names[std::clamp(Rating, 0, 5)]);
}

const std::vector<Placeholder>& table() {
  using M = TMP3Object;
  // Built once, at the first call. The position of a row is also its index in Values_ and
  // EmptyTexts_, and loops run to PlaceholderCount, so that constant has to change with the rows.
  // %CurrentTrack% falls back to the ID3v1 track when the other number is 0. %WholeTrack% turns
  // "3/12" into "3-12", since Expand would replace the slash.
  static const std::vector<Placeholder> Table{
      {"Bitrate", "%Bitrate%", [](const M& m) { return m.GetBitrateText(); }},
      {"Encoding Type", "%EncodingType%", [](const M& m) { return m.GetEncodingTypeText(); }},
      {"Filename", "%FileName%", [](const M& m) { return QFileInfo(m.FileName).fileName(); }},
      {"Path", "%Path%", [](const M& m) { return QFileInfo(m.FileName).path() + QLatin1Char('/'); }},
      {"Frequency", "%Frequency%", [](const M& m) { return m.GetFrequencyText(); }},
      {"Song Length", "%SongLength%", [](const M& m) { return m.GetSongLengthText(); }},
      {"Artist", "%Artist%", [](const M& m) { return m.GetUnifiedArtist(); }},
      {"Artist Sort Order", "%ArtistSO%", [](const M& m) { return m.GetArtistSortOrder(); }},
      {"Featured Artist", "%FeatArtist%", [](const M& m) { return m.GetFeaturedArtist(); }},
      {"Title", "%Title%", [](const M& m) { return m.GetUnifiedTitle(); }},
      {"Title Sort Order", "%TitleSO%", [](const M& m) { return m.GetTitleSortOrder(); }},
      {"Subtitle", "%Subtitle%", [](const M& m) { return m.GetSubtitle(); }},
      {"Lyricist", "%Lyricist%", [](const M& m) { return m.GetLyricist(); }},
      {"Composer", "%Composer%", [](const M& m) { return m.GetComposer(); }},
      {"Comment", "%Comment%", [](const M& m) { return m.GetUnifiedComment(); }},
      {"Copyright", "%Copyright%", [](const M& m) { return m.GetCopyright(); }},
      {"Publisher", "%Publisher%", [](const M& m) { return m.GetPublisher(); }},
      {"Original Album", "%OriginalTitle%", [](const M& m) { return m.GetOriginalAlbum(); }},
      {"Original Artist", "%OriginalArtist%", [](const M& m) { return m.GetOriginalArtist(); }},
      {"Original Lyricist", "%OriginalLyricist%", [](const M& m) { return m.GetOriginalLyricist(); }},
      {"Original Release Year", "%OriginalReleaseYear%", [](const M& m) { return m.GetOriginalReleaseYear(); }},
      {"Album", "%Album%", [](const M& m) { return m.GetUnifiedAlbum(); }},
      {"Album Sort Order", "%AlbumSO%", [](const M& m) { return m.GetAlbumSortOrder(); }},
      {"Set Subtitle", "%SetSubtitle%", [](const M& m) { return m.GetSetSubtitle(); }},
      {"Media", "%Media%", [](const M& m) { return m.GetMediaType(); }},
      {"Current Track", "%CurrentTrack%",
       [](const M& m) { return number(m.GetCurrentTrack() != 0 ? m.GetCurrentTrack() : m.GetID3v1Track()); }},
      {"Total Tracks", "%MaxTrack%", [](const M& m) { return number(m.GetTotalTracks()); }},
      {"Track", "%WholeTrack%",
       [](const M& m) { return m.GetUnifiedTrack().replace(QLatin1Char('/'), QLatin1Char('-')); }},
      {"Current CD", "%CurrentCD%", [](const M& m) { return number(m.GetCurrentCD()); }},
      {"Total CDs", "%MaxCD%", [](const M& m) { return number(m.GetTotalCDs()); }},
      {"CD", "%WholeCD%", [](const M& m) { return m.GetUnifiedCD(); }},
      {"Remix", "%Remix%", [](const M& m) { return m.GetRemix(); }},
      {"Language", "%Language%", [](const M& m) { return m.GetLanguage(); }},
      {"Genre", "%Genre%", [](const M& m) { return m.GetUnifiedGenre(); }},
      {"Mood", "%Mood%", [](const M& m) { return m.GetMood(); }},
      {"Produced", "%Produced%", [](const M& m) { return m.GetProducedNote(); }},
      {"Recording Year", "%RecordingYear%", [](const M& m) { return m.GetRecordingYear(); }},
      {"Release Year", "%ReleaseYear%", [](const M& m) { return m.GetReleaseYear(); }},
      {"BPM", "%BPM%", [](const M& m) { return m.GetBPM(); }},
      {"Tempo", "%Tempo%", [](const M& m) { return m.GetMusicMatchTempo(); }},
      {"Situation", "%Situation%", [](const M& m) { return m.GetMusicMatchSituation(); }},
      {"Preference", "%Preference%", [](const M& m) { return m.GetMusicMatchPreference(); }},
      {"Encoded By", "%EncodedBy%", [](const M& m) { return m.GetEncodedBy(); }},
      {"Software Settings", "%SoftwareSettings%", [](const M& m) { return m.GetSoftwareSettings(); }},
      {"Rating", "%Rating%", [](const M& m) { return ratingName(m.GetRating()); }},
      {"Initial Key", "%InitialKey%", [](const M& m) { return m.GetInitialKey(); }},
  };
  return Table;
}

// Codes match in any letter case, as they do in Expand. The result is -1 for an unknown code,
// which callers must test before using it as an index.
int indexOfCode(const QString& Code) {
  const auto& t = table();
  for (int i = 0; i < int(t.size()); ++i)
    if (Code.compare(QLatin1String(t[i].Code), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Unlike codes, display names must match exactly, including case. An unknown name gives -1.
int indexOfName(const QString& Name) {
  const auto& t = table();
  for (int i = 0; i < int(t.size()); ++i)
    if (Name == QLatin1String(t[i].DisplayName)) return i;
  return -1;
}

// Names the values that hold a single plain number. %WholeTrack% and %WholeCD% are not among them,
// so they are neither padded nor treated as empty when they are 0. Index must be a valid row.
bool isNumber(int Index) {
  const QString Code = QLatin1String(table()[Index].Code);
  return Code == u"%CurrentTrack%" || Code == u"%MaxTrack%" || Code == u"%CurrentCD%" || Code == u"%MaxCD%";
}

bool isFileNameOrPath(int Index) {
  return Index == indexOfCode(QStringLiteral("%FileName%")) || Index == indexOfCode(QStringLiteral("%Path%"));
}

// ASCII-only case folding, as placeholders are found without regard to the case of letters.
bool matchesAt(const QString& Text, int At, const char* Code) {
  const int Length = int(qstrlen(Code));
  // Keeps the reads below inside the text when it ends in the middle of a code.
  if (At + Length > Text.size()) return false;
  for (int i = 0; i < Length; ++i) {
    const char16_t c = Text.at(At + i).unicode();
    // Adding 32 turns an ASCII capital into its small letter, "A" (65) into "a" (97). Other
    // characters are compared unchanged.
    const char16_t Lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    char e = Code[i];
    if (e >= 'A' && e <= 'Z') e = char(e + 32);
    if (Lower != char16_t(e)) return false;
  }
  return true;
}

}  // namespace

TParseObject::TParseObject() = default;

// The names are in table order and are collected once, at the first call.
const QStringList& TParseObject::DisplayNames() {
  static const QStringList Names = [] {
    QStringList n;
    for (const auto& p : table()) n << QLatin1String(p.DisplayName);
    return n;
  }();
  return Names;
}

QStringList TParseObject::SortedDisplayNames() {
  QStringList n = DisplayNames();
  // Sorts a copy by character code, so capitals come before small letters: "CD" stands ahead of
  // "Comment".
  n.sort();
  return n;
}

QStringList TParseObject::FolderDisplayNames() {
  QStringList n = DisplayNames();
  n.removeAll(QStringLiteral("Initial Key"));
  return n;
}

void TParseObject::ClearValues() {
  for (QString& v : Values_) v.clear();
}

void TParseObject::LoadValues(const TMP3Object& MP3Object) {
  ClearValues();
  const auto& t = table();
  for (int i = 0; i < PlaceholderCount; ++i) Values_[size_t(i)] = t[size_t(i)].Get(MP3Object);
  if (PadWithZeros) PadNumbers();
}

// Puts a zero before one-digit numbers: "7" becomes "07", "12" stays, and a missing number "0"
// becomes "00".
void TParseObject::PadNumbers() {
  for (int i = 0; i < PlaceholderCount; ++i)
    if (isNumber(i) && Values_[size_t(i)].size() == 1) Values_[size_t(i)].prepend(QLatin1Char('0'));
}

// The text is used by FillEmptyValues(false). An unknown display name is ignored.
void TParseObject::SetEmptyText(const QString& DisplayName, const QString& Text) {
  const int i = indexOfName(DisplayName);
  if (i >= 0) EmptyTexts_[size_t(i)] = Text;
}

// Overwrites the empty values themselves, so a later Expand, Value or HasValue sees the filler as
// if it were the tag's text. File name and path are left alone. A number of 0 is the text "0", not
// empty, and gets no filler.
void TParseObject::FillEmptyValues(bool UseGeneralText) {
  for (int i = 0; i < PlaceholderCount; ++i) {
    if (isFileNameOrPath(i) || !Values_[size_t(i)].isEmpty()) continue;
    Values_[size_t(i)] = UseGeneralText ? GeneralEmptyText : EmptyTexts_[size_t(i)];
  }
}

bool TParseObject::HasValue(const QString& Placeholder) const {
  const int i = indexOfCode(Placeholder);
  if (i < 0) return false;
  const QString& v = Values_[size_t(i)];
  // A number of 0 means that the tag has none. "00" is the same value after PadNumbers.
  if (isNumber(i) && (v == u"0" || v == u"00")) return false;
  return !v.isEmpty();
}

QString TParseObject::GetPlaceholder(const QString& DisplayName) {
  const int i = indexOfName(DisplayName);
  // An unknown name gives an empty code, which HasValue in turn reports as having no value.
  return i < 0 ? QString() : QLatin1String(table()[size_t(i)].Code);
}

QString TParseObject::Value(const QString& Placeholder) const {
  const int i = indexOfCode(Placeholder);
  return i < 0 ? QString() : Values_[size_t(i)];
}

void TParseObject::SetValue(const QString& Placeholder, const QString& Value) {
  const int i = indexOfCode(Placeholder);
  if (i >= 0) Values_[size_t(i)] = Value;
}

// Returns the template with its codes still in it. With ExcludeEmptyFields, fields without a value
// are left out together with their prefix and suffix; otherwise every field stays and empty values
// are filled first, which changes this object.
QString TParseObject::BuildTemplate(const std::vector<TRenameField>& Fields) {
  QString Result;
  QString LastSuffix;
  if (ExcludeEmptyFields) {
    for (const TRenameField& f : Fields) {
      const QString Code = GetPlaceholder(f.Name);
      if (!HasValue(Code)) continue;
      Result += f.Prefix + Code + f.Suffix;
      // Remembers the suffix of the last field that was kept, since the fields after it may have
      // been left out.
      LastSuffix = f.Suffix;
    }
  } else {
    FillEmptyValues(!UseFieldEmptyTexts);
    for (const TRenameField& f : Fields) Result += f.Prefix + GetPlaceholder(f.Name) + f.Suffix;
  }
  // Drops the separator left at the end: Artist and Title, each with the suffix " - ", give
  // "%Artist% - %Title% - " and then "%Artist% - %Title%". LastSuffix stays empty when empty
  // fields are kept, so nothing is cut in that case.
  if (!LastSuffix.isEmpty() && Result.endsWith(LastSuffix)) Result.chop(LastSuffix.size());
  qsizetype Start = 0, End = Result.size();
  // Trims spaces and control characters, codes up to 0x20, from both ends. Wider Unicode blanks
  // stay.
  auto blankOrControl = [](QChar c) { return c.unicode() <= 0x20; };
  while (Start < End && blankOrControl(Result.at(Start))) ++Start;
  while (End > Start && blankOrControl(Result.at(End - 1))) --End;
  return Result.mid(Start, End - Start);
}

// Goes through the template once from left to right. Inserted values are not scanned again, so a
// title that contains "%Album%" keeps that text.
QString TParseObject::Expand(const QString& Template) const {
  const auto& t = table();
  QString Result;
  Result.reserve(Template.size() * 2);
  for (int i = 0; i < Template.size();) {
    bool Matched = false;
    if (Template.at(i) == QLatin1Char('%')) {
      // The first matching row wins. The closing percent sign is part of each code, so "%Artist%"
      // cannot match the start of "%ArtistSO%".
      for (int k = 0; k < PlaceholderCount; ++k) {
        if (!matchesAt(Template, i, t[size_t(k)].Code)) continue;
        Result += Values_[size_t(k)];
        i += int(qstrlen(t[size_t(k)].Code));
        Matched = true;
        break;
      }
    }
    // A percent sign that starts no known code is copied like any other character, so "100%" stays
    // as it is.
    if (!Matched) Result += Template.at(i++);
  }
  // Runs over the finished text, so a slash typed into the template is replaced just like one that
  // came from a value.
  return ReplaceIllegalChars(Result, DeleteIllegalChars ? QString() : QStringLiteral("_"));
}

// Replaces the characters that Windows does not allow in file names: "AC/DC" becomes "AC_DC" with
// "_" and "ACDC" with an empty replacement. Control characters pass through unchanged.
QString ReplaceIllegalChars(const QString& Text, const QString& Replacement) {
  QString Result;
  Result.reserve(Text.size());
  for (QChar c : Text) {
    if (QStringView(u"\\/:*?\"<>|").contains(c))
      Result += Replacement;
    else
      Result += c;
  }
  return Result;
}
