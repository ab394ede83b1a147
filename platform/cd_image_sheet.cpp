#include "platform/cd_image_sheet.h"

#include <cdio/sector.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform::cdio_detail {

namespace {

// The library reads its sheets with fgets into buffers of these sizes: a longer line comes
// as several lines, each read on its own.
constexpr qsizetype kTocLineBuffer = 512;
constexpr qsizetype kCueLineBuffer = 4096;

QList<QByteArray> LibraryLines(const QByteArray& Text, qsizetype Buffer) {
  QList<QByteArray> Lines;
  for (qsizetype At = 0; At < Text.size();) {
    qsizetype End = At;
    while (End < Text.size() && End - At < Buffer - 1 && Text.at(End) != '\n') ++End;
    if (End < Text.size() && Text.at(End) == '\n' && End - At < Buffer - 1) ++End;
    Lines << Text.mid(At, End - At);
    At = End;
  }
  return Lines;
}

constexpr const char* kSpaces = " \t\n\r";
// A file's name ends at a quote, a tab or the line's end; spaces belong to it.
constexpr const char* kNameEnds = "\"\t\n\r";

// strtok over one line: each token is taken after the one before, past the one delimiter
// that ended it.
class Tokens {
 public:
  explicit Tokens(const QByteArray& Line) : Line(Line) {}
  struct Span {
    qsizetype From, To;
  };
  std::optional<Span> Next(const char* Delimiters) {
    const auto IsDelimiter = [&](char C) { return std::strchr(Delimiters, C) != nullptr; };
    qsizetype From = At;
    while (From < Line.size() && IsDelimiter(Line.at(From))) ++From;
    if (From >= Line.size()) {
      At = Line.size();
      return std::nullopt;
    }
    qsizetype To = From;
    while (To < Line.size() && !IsDelimiter(Line.at(To))) ++To;
    At = To < Line.size() ? To + 1 : To;
    return Span{From, To};
  }
  QByteArray Text(const Span& S) const { return Line.mid(S.From, S.To - S.From); }
  std::optional<QByteArray> NextText(const char* Delimiters) {
    const auto S = Next(Delimiters);
    return S ? std::optional<QByteArray>(Text(*S)) : std::nullopt;
  }

 private:
  const QByteArray& Line;
  qsizetype At = 0;
};

// Bytes a sector of the track mode takes in its data file: the format's size, or the
// library's where it counts more (it checks a track's length against its file with its own).
qint64 SectorBytes(const QByteArray& Mode) {
  static const struct {
    const char* Mode;
    qint64 Bytes;
  } Sizes[] = {{"AUDIO", 2352},       {"MODE1", 2048},       {"MODE1_RAW", 2352},      {"MODE2", 2336},
               {"MODE2_FORM1", 2352}, {"MODE2_FORM2", 2324}, {"MODE2_FORM_MIX", 2336}, {"MODE2_RAW", 2352}};
  for (const auto& S : Sizes)
    if (Mode == S.Mode) return S.Bytes;
  return CDIO_CD_FRAMESIZE_RAW;
}

// Sectors of an "MM:SS:FF" time (minutes of any length, seconds and frames of one or two
// digits, or "0") as the library reads it; 0 for one it refuses (it then refuses the sheet
// before it opens a file) or takes for less than nothing.
qint64 Sectors(const std::optional<QByteArray>& Time) {
  if (!Time || *Time == "0") return 0;
  const QList<QByteArray> Parts = Time->split(':');
  if (Parts.size() != 3) return 0;
  const auto Digits = [](const QByteArray& Part, qsizetype Most) {
    bool Only = !Part.isEmpty() && Part.size() <= Most;
    for (const char C : Part) Only = Only && C >= '0' && C <= '9';
    return Only;
  };
  if (!Digits(Parts[0], Parts[0].size()) || !Digits(Parts[1], 2) || !Digits(Parts[2], 2)) return 0;
  // Minutes past any disc's length stand for a length no file holds.
  const qint64 Minutes = Parts[0].size() > 9 ? 999999999 : Parts[0].toLongLong();
  const qint64 Seconds = Parts[1].toInt(), Frames = Parts[2].toInt();
  if (Seconds >= CDIO_CD_SECS_PER_MIN || Frames >= CDIO_CD_FRAMES_PER_SEC) return 0;
  return (Minutes * CDIO_CD_SECS_PER_MIN + Seconds) * CDIO_CD_FRAMES_PER_SEC + Frames;
}

}  // namespace

TocSheet ReadTocSheet(const QByteArray& Text) {
  TocSheet Sheet;
  Sheet.Lines = LibraryLines(Text, kTocLineBuffer);
  QByteArray Mode;
  for (qsizetype L = 0; L < Sheet.Lines.size(); ++L) {
    // A comment runs from "//" to the line's end, wherever it stands.
    QByteArray Line = Sheet.Lines[L];
    const qsizetype Comment = Line.indexOf("//");
    if (Comment >= 0) Line.truncate(Comment);
    Tokens T(Line);
    const std::optional<QByteArray> Keyword = T.NextText(kSpaces);
    if (!Keyword) continue;
    if (*Keyword == "TRACK") {
      ++Sheet.Tracks;
      Mode = T.NextText(kSpaces).value_or(QByteArray());
      continue;
    }
    const bool IsFile = *Keyword == "FILE" || *Keyword == "AUDIOFILE";
    // Files named before the first track are refused by the library before it opens any.
    if ((!IsFile && *Keyword != "DATAFILE") || Sheet.Tracks == 0) continue;
    const auto Name = T.Next(kNameEnds);
    if (!Name) continue;
    TocDataFile File{L, Name->From, Name->To, T.Text(*Name), 0};
    if (IsFile) {
      // "<start> [<length>]": the track is the file's sectors from start for length.
      const qint64 Start = Sectors(T.NextText(kSpaces));
      const qint64 Length = Sectors(T.NextText(kSpaces));
      File.NeededBytes = (Start + Length) * SectorBytes(Mode);
    } else if (const auto Offset = T.NextText(kSpaces); Offset && Offset->startsWith('#')) {
      // "#<byte offset>" into the file, read as the library reads it.
      File.NeededBytes = qMax<qint64>(0, std::strtol(Offset->constData() + 1, nullptr, 10));
    }
    Sheet.Files << File;
  }
  return Sheet;
}

QByteArray WriteTocSheet(const TocSheet& Sheet, const QList<QByteArray>& Names) {
  if (Names.size() != Sheet.Files.size()) return {};
  QByteArray Out;
  for (qsizetype L = 0; L < Sheet.Lines.size(); ++L) {
    QByteArray Line = Sheet.Lines[L];
    // Replaced from the line's end, so that the places before stay where they were.
    for (qsizetype F = Sheet.Files.size() - 1; F >= 0; --F)
      if (Sheet.Files[F].Line == L)
        Line.replace(Sheet.Files[F].From, Sheet.Files[F].To - Sheet.Files[F].From, Names[F]);
    // A line the library's buffer did not end ends with a line break of its own, so that the
    // library reads the lines as here.
    if (!Line.endsWith('\n') && Line.size() < kTocLineBuffer - 1) Line += '\n';
    if (Line.size() > kTocLineBuffer - 1) return {};
    Out += Line;
  }
  return Out;
}

CueSheet ReadCueSheet(const QByteArray& Text) {
  CueSheet Sheet;
  for (const QByteArray& Line : LibraryLines(Text, kCueLineBuffer)) {
    Tokens T(Line);
    const std::optional<QByteArray> Keyword = T.NextText(kSpaces);
    if (!Keyword) continue;
    if (*Keyword == "TRACK") ++Sheet.Tracks;
    if (*Keyword == "CDTEXTFILE") Sheet.NamesCdTextFile = true;
  }
  return Sheet;
}

}  // namespace platform::cdio_detail
