#include "templates/MixTagCueSheet.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/http.h"
#include "tags/MixTagText.h"

namespace {

// The word a line begins with, compared as cue sheets are written by hand: any case.
bool Begins(const QString& Line, const char* Keyword) {
  const QLatin1String Word(Keyword);
  return Line.startsWith(Word, Qt::CaseInsensitive) &&
         (Line.size() == Word.size() || Line.at(Word.size()).isSpace());
}

QString Rest(const QString& Line, const char* Keyword) { return Line.mid(qsizetype(qstrlen(Keyword))).trimmed(); }

// A TITLE or PERFORMER value: quoted or not, without its double quotes.
QString TextValue(const QString& Line, const char* Keyword) {
  QString Value = Rest(Line, Keyword);
  const qsizetype Quote = Value.indexOf(u'"');
  if (Quote >= 0) Value = Value.mid(Quote + 1);
  return Value.remove(u'"').trimmed();
}

// "mm:ss:ff" in seconds; nothing when the time is not three numbers or lies past what a
// start can hold (the minutes of a hand-written sheet may be anything).
std::optional<int> CueTime(const QString& Time) {
  const QStringList Parts = Time.split(u':');
  if (Parts.size() != 3) return std::nullopt;
  qint64 Values[3] = {};
  for (int i = 0; i < 3; ++i) {
    bool Ok = false;
    Values[i] = Parts[i].trimmed().toLongLong(&Ok);
    if (!Ok || Values[i] < 0 || Values[i] > MaxMixSeconds) return std::nullopt;
  }
  const qint64 Seconds = Values[0] * 60 + Values[1];
  if (Seconds > MaxMixSeconds) return std::nullopt;
  return int(Seconds);
}

}  // namespace

std::vector<TCueSheetTrack> ReadCueSheet(const QByteArray& Bytes) {
  std::vector<TCueSheetTrack> Tracks;
  bool InFile = false;
  std::optional<TCueSheetTrack> Block;  // the TRACK block being read
  bool BlockHasStart = false;
  const auto Close = [&] {
    if (Block && BlockHasStart) Tracks.push_back(*Block);
    Block.reset();
    BlockHasStart = false;
  };
  const QString Text = platform::decodeText(Bytes);
  for (const QString& Raw : Text.split(u'\n')) {
    const QString Line = Raw.trimmed();
    if (Begins(Line, "FILE")) {
      InFile = true;
      continue;
    }
    if (!InFile) continue;
    if (Begins(Line, "TRACK")) {
      Close();
      Block.emplace();
      continue;
    }
    if (!Block) continue;
    if (Begins(Line, "INDEX")) {
      const QStringList Words = Rest(Line, "INDEX").split(u' ', Qt::SkipEmptyParts);
      if (Words.size() != 2 || Words[0].toInt() != 1) continue;
      if (const std::optional<int> Start = CueTime(Words[1])) {
        Block->Start = *Start;
        BlockHasStart = true;
      }
    } else if (Begins(Line, "TITLE")) {
      Block->Title = TextValue(Line, "TITLE");
    } else if (Begins(Line, "PERFORMER")) {
      Block->Performer = TextValue(Line, "PERFORMER");
    }
  }
  Close();
  return Tracks;
}

std::vector<TMixTrack> CueSheetMixTracks(const std::vector<TCueSheetTrack>& Cues, int PlayLength) {
  std::vector<TMixTrack> Tracks(Cues.size());
  qint64 Total = 0;
  for (size_t k = 0; k < Cues.size(); ++k) {
    const qint64 End = k + 1 < Cues.size() ? Cues[k + 1].Start : PlayLength;
    Tracks[k].SongLength = int(std::max<qint64>(0, End - Cues[k].Start));
    Tracks[k].Artist = Cues[k].Performer;
    Tracks[k].Title = Cues[k].Title;
    Total += Tracks[k].SongLength;
  }
  // Starts out of order can make the lengths add up past what a start holds.
  if (Total > MaxMixSeconds) return {};
  return Tracks;
}
