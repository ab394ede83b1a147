/*
 * Converts between a list of sub-tracks and the mix tag's XML text, with kFields as the one table
 * both directions use. WriteMixTagText walks the table for each sub-track and writes a line for
 * each field that Written accepts. ReadMixTagText hands each element under the root to ReadTrack,
 * which looks every child's name up in the same table, so a new row is both written and read. Text
 * values are escaped on the way out and go through StoredText on the way in.
 */
#include "templates/MixTagFormat.h"

#include <QLocale>
#include <QStringList>

#include "platform/xml.h"
#include "tags/MixTagText.h"

namespace {

// When an integer field is written, and what a stored text that is no number reads as.
enum class Rule { AboveZero, NotZero };

// A row sets either Text or Number and leaves the other null. The code tests Text first and uses
// Number without a test when Text is null; Write and Fallback have no effect on text rows.
struct Field {
  const char* Element;
  QString TMixTrack::*Text;
  int TMixTrack::*Number;
  Rule Write;
  int Fallback;
};

// The order in which a sub-track's fields are written.
const Field kFields[] = {
    {"Artist", &TMixTrack::Artist, nullptr, Rule::AboveZero, 0},
    {"FeaturedArtist", &TMixTrack::FeaturedArtist, nullptr, Rule::AboveZero, 0},
    {"Remix", &TMixTrack::Remix, nullptr, Rule::AboveZero, 0},
    {"Title", &TMixTrack::Title, nullptr, Rule::AboveZero, 0},
    {"Subtitle", &TMixTrack::Subtitle, nullptr, Rule::AboveZero, 0},
    {"CurrentCD", nullptr, &TMixTrack::CurrentCD, Rule::AboveZero, 1},
    {"TotalCD", nullptr, &TMixTrack::TotalCD, Rule::AboveZero, 1},
    {"ReleaseYear", nullptr, &TMixTrack::ReleaseYear, Rule::AboveZero, -1},
    {"BPM", &TMixTrack::BPM, nullptr, Rule::AboveZero, 0},
    {"Genre", &TMixTrack::Genre, nullptr, Rule::AboveZero, 0},
    {"Mood", &TMixTrack::Mood, nullptr, Rule::AboveZero, 0},
    {"Preference", &TMixTrack::Preference, nullptr, Rule::AboveZero, 0},
    {"Situation", &TMixTrack::Situation, nullptr, Rule::AboveZero, 0},
    {"Tempo", &TMixTrack::Tempo, nullptr, Rule::AboveZero, 0},
    {"Lyricist", &TMixTrack::Lyricist, nullptr, Rule::AboveZero, 0},
    {"Composer", &TMixTrack::Composer, nullptr, Rule::AboveZero, 0},
    {"Studio", &TMixTrack::Studio, nullptr, Rule::AboveZero, 0},
    {"ProductionCredits", &TMixTrack::ProductionCredits, nullptr, Rule::AboveZero, 0},
    {"MusicianCredits", &TMixTrack::MusicianCredits, nullptr, Rule::AboveZero, 0},
    {"Band", &TMixTrack::Band, nullptr, Rule::AboveZero, 0},
    {"Conductor", &TMixTrack::Conductor, nullptr, Rule::AboveZero, 0},
    {"SongLength", nullptr, &TMixTrack::SongLength, Rule::NotZero, 0},
};

// An untouched BPM counts as unset: with a comma as separator "000,00" is skipped. For numbers, a
// disc of 0 or -1 is left out, while a SongLength is left out at 0 alone.
bool Written(const Field& F, const TMixTrack& Track, const QString& EmptyBPM) {
  if (F.Text) {
    const QString& Value = Track.*F.Text;
    return !Value.isEmpty() && !(F.Text == &TMixTrack::BPM && Value == EmptyBPM);
  }
  const int Value = Track.*F.Number;
  return F.Write == Rule::NotZero ? Value != 0 : Value > 0;
}

QString Line(const Field& F, const QString& Value) {
  const QString Name = QString::fromLatin1(F.Element);
  // Value has to be escaped already, as it goes in unchanged. Both arguments are filled in one
  // pass, so a "%1" inside Value stays as it is.
  return QStringLiteral("<%1>%2</%1>").arg(Name, Value);
}

// The value of a stored text. A credits list is CR LF separated lines; a text written
// before carriage returns were kept reads with line feeds alone, which are made CR LF again.
QString StoredText(const Field& F, const QString& Text) {
  QString Value = MixTagValue(Text);
  if (F.Text == &TMixTrack::ProductionCredits || F.Text == &TMixTrack::MusicianCredits) {
    // Going to bare line feeds first keeps a stored CR LF from turning into CR CR LF in the next
    // step.
    Value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Value.replace(u'\n', QStringLiteral("\r\n"));
  }
  return Value;
}

// One sub-track; false when its song length is one no song has.
bool ReadTrack(xmlNode* Node, TMixTrack& Track) {
  for (xmlNode* Child = Node->children; Child; Child = Child->next) {
    if (Child->type != XML_ELEMENT_NODE) continue;
    const QString Value = platform::xml::text(Child);
    // An empty element keeps the member's default: an empty CurrentCD stays 0, while one holding
    // "x" becomes 1.
    if (Value.isEmpty()) continue;
    const QString Name = QString::fromUtf8(reinterpret_cast<const char*>(Child->name));
    for (const Field& F : kFields) {
      // Names must match in case too. An element without a row is ignored, and when one is
      // repeated the later value wins.
      if (Name != QLatin1String(F.Element)) continue;
      if (F.Text) {
        Track.*F.Text = StoredText(F, Value);
      } else if (F.Number == &TMixTrack::SongLength) {
        const std::optional<int> Seconds = MixTagSeconds(Value);
        if (!Seconds) return false;
        Track.SongLength = *Seconds;
      } else {
        bool Ok = false;
        const int Number = Value.trimmed().toInt(&Ok);
        // A number too large for an int takes the fallback as well. A ReleaseYear of "1999/2000"
        // reads as -1, which is then not written back.
        Track.*F.Number = Ok ? Number : F.Fallback;
      }
    }
  }
  return true;
}

}  // namespace

QString EmptyMixBPM(QChar DecimalSeparator) { return QStringLiteral("000") + DecimalSeparator + QStringLiteral("00"); }

QChar LocaleDecimalSeparator() {
  const QString Point = QLocale().decimalPoint();
  return Point.isEmpty() ? QChar(u'.') : Point.front();
}

QString WriteMixTagText(const std::vector<TMixTrack>& Tracks, QChar DecimalSeparator) {
  const QString EmptyBPM = EmptyMixBPM(DecimalSeparator);
  QStringList Lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), QStringLiteral("<Tracks>")};
  for (const TMixTrack& Track : Tracks) {
    Lines << QStringLiteral("<Track>");
    for (const Field& F : kFields) {
      if (!Written(F, Track, EmptyBPM)) continue;
      // Line does not escape, so text must pass through MixTagValueXML here; digits need no
      // escape.
      Lines << Line(F, F.Text ? MixTagValueXML(Track.*F.Text) : QString::number(Track.*F.Number));
    }
    Lines << QStringLiteral("</Track>");
  }
  Lines << QStringLiteral("</Tracks>");
  return Lines.join(QStringLiteral("\r\n")).trimmed();
}

bool ReadMixTagText(const QString& Text, std::vector<TMixTrack>& Tracks) {
  Tracks.clear();
  if (Text.trimmed().isEmpty()) return true;
  const platform::xml::Ptr<xmlDoc> Document = platform::xml::parseUntrustedText(Text);
  xmlNode* Root = Document ? xmlDocGetRootElement(Document.get()) : nullptr;
  if (!Root) return false;
  // The sub-tracks follow one another: their lengths add up to the starts, which must fit.
  qint64 Total = 0;
  for (xmlNode* Child = Root->children; Child; Child = Child->next) {
    if (Child->type != XML_ELEMENT_NODE) continue;
    TMixTrack Track;
    // ReadTrack runs first, so a rejected length is not added. The running sum is checked after
    // each sub-track and in both directions, and qint64 keeps the addition from overflowing before
    // the check.
    if (!ReadTrack(Child, Track) || qAbs(Total += Track.SongLength) > MaxMixSeconds) {
      Tracks.clear();
      return false;
    }
    Tracks.push_back(std::move(Track));
  }
  return true;
}
