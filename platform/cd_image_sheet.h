#pragma once
// The text sheets of CD images (cue sheets and TOC files) as libcdio's parsers read them: the
// lines they see, the tracks they count and the files they open. The CD library opens the
// data files a TOC file names by those names, relative to the process's working folder, and
// fills one table entry per track with no bound; so a sheet is read here first, and the
// library is given a copy that names only files that were checked.

#include <QByteArray>
#include <QList>

namespace platform::cdio_detail {

// The most tracks a disc holds: the library's track table has room for no more.
constexpr int kMaxDiscTracks = 99;

// A data file a TOC file names: where the name stands, and how many bytes of the file the
// sheet's tracks take.
struct TocDataFile {
  qsizetype Line = 0;  // index into TocSheet::Lines
  qsizetype From = 0;  // the name's first byte within that line
  qsizetype To = 0;    // one past its last
  QByteArray Name;
  qint64 NeededBytes = 0;
};

struct TocSheet {
  QList<QByteArray> Lines;  // as the library reads them, each at most one of its lines long
  QList<TocDataFile> Files;
  int Tracks = 0;
};

// Reads a TOC file's text (without NUL bytes) as the CD library does.
TocSheet ReadTocSheet(const QByteArray& Text);

// The sheet with the name of each of its Files replaced by the one at the same place in
// `Names`, line for line as the library reads it. Empty when a line would grow longer than
// the library reads as one line.
QByteArray WriteTocSheet(const TocSheet& Sheet, const QList<QByteArray>& Names);

struct CueSheet {
  int Tracks = 0;
  // A "CDTEXTFILE" line: the library would open and decode the file it names.
  bool NamesCdTextFile = false;
};

// Reads a cue sheet's text (without NUL bytes) as the CD library does.
CueSheet ReadCueSheet(const QByteArray& Text);

}  // namespace platform::cdio_detail
