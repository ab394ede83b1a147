/*
 * Turns mix-tag XML into column and value lists, one entry for each element under the root.
 * ReadMixTag counts those elements first, because each track text carries the total, then lets
 * ReadEntry convert them one by one through kColumns. ReadEntry hands the song length back
 * separately, so that ReadMixTag can sum the lengths and drop the whole result when one is
 * refused.
 */
#include "core/MixTagReader.h"

#include <optional>

#include "platform/xml.h"
#include "tags/MixTagText.h"

namespace {

// Ties an XML element to its column; Type chooses how the text becomes a value.
struct Column {
  const char* Element;
  const char* Name;
  enum Kind { Text, Year, Seconds } Type;
};

// Element names are compared exactly; an element not listed is ignored.
constexpr Column kColumns[] = {
    {"Artist", "artist", Column::Text},       {"Title", "title", Column::Text},
    {"Remix", "remix", Column::Text},         {"FeaturedArtist", "featured_artist", Column::Text},
    {"Subtitle", "subtitle", Column::Text},   {"ReleaseYear", "rel_year", Column::Year},
    {"BPM", "bpm", Column::Text},             {"SongLength", "songlength", Column::Seconds},
    {"Genre", "genre", Column::Text},         {"Mood", "mood", Column::Text},
    {"Preference", "preference", Column::Text}, {"Situation", "situation", Column::Text},
    {"Tempo", "tempo", Column::Text},         {"Lyricist", "lyricist", Column::Text},
    {"Composer", "composer", Column::Text},   {"Band", "band_orch", Column::Text},
    {"Conductor", "conductor", Column::Text},
};

bool IsNamed(xmlNode* Node, const char* Name) { return xmlStrcmp(Node->name, reinterpret_cast<const xmlChar*>(Name)) == 0; }

// One entry; its song length goes to Seconds (nothing when it is one no song has).
TMixEntry ReadEntry(xmlNode* Entry, int Position, int Count, std::optional<int>& Seconds) {
  TMixEntry e;
  Seconds = 0;
  e.Columns << QStringLiteral("track");
  // Pads to at least two digits: the third of twelve entries gives 03/12.
  e.Values << QStringLiteral("%1/%2").arg(Position, 2, 10, QChar(u'0')).arg(Count, 2, 10, QChar(u'0'));
  QString cd;
  QString current;
  for (xmlNode* c = Entry->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const QString text = platform::xml::text(c);
    if (text.isEmpty()) continue;
    if (IsNamed(c, "CurrentCD")) {
      current = text;
      cd = text;
      continue;
    }
    if (IsNamed(c, "TotalCD")) {
      // CurrentCD 1 followed by TotalCD 2 gives 1/2; a total with no current number before it
      // stands alone.
      cd = current.isEmpty() ? text : current + u'/' + text;
      continue;
    }
    for (const Column& column : kColumns) {
      if (!IsNamed(c, column.Element)) continue;
      bool ok = false;
      const int number = text.trimmed().toInt(&ok);
      QVariant value = MixTagValue(text);
      // A year that does not parse as a whole number is stored as -1.
      if (column.Type == Column::Year) value = ok ? number : -1;
      if (column.Type == Column::Seconds) {
        // An empty optional still puts 0 in the column, but the caller then rejects the tag.
        Seconds = MixTagSeconds(text);
        value = Seconds.value_or(0);
      }
      const qsizetype at = e.Columns.indexOf(QString::fromLatin1(column.Name));
      // A repeated element overwrites its earlier value, so a column is named once and Columns and
      // Values stay in step.
      if (at >= 0) {
        e.Values[at] = value;
      } else {
        e.Columns << QString::fromLatin1(column.Name);
        e.Values << value;
      }
    }
  }
  if (!cd.isEmpty()) {
    e.Columns << QStringLiteral("cd");
    e.Values << cd;
  }
  return e;
}

}  // namespace

std::vector<TMixEntry> ReadMixTag(const QString& MixTagXML) {
  const platform::xml::Ptr<xmlDoc> doc = platform::xml::parseUntrustedText(MixTagXML);
  if (!doc) return {};
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return {};
  int count = 0;
  for (xmlNode* c = root->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) ++count;
  std::vector<TMixEntry> entries;
  int position = 0;
  // The songs follow one another: a length no song has, or lengths whose sum (a start) does
  // not fit, refuse the whole tag.
  qint64 total = 0;
  for (xmlNode* c = root->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    std::optional<int> seconds;
    entries.push_back(ReadEntry(c, ++position, count, seconds));
    // The sum grows inside this condition, and only once the length is known to exist; qAbs bounds
    // it in both directions.
    if (!seconds || qAbs(total += *seconds) > MaxMixSeconds) return {};
  }
  return entries;
}
