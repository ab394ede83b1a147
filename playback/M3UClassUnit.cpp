#include "playback/M3UClassUnit.h"

#include <QFileInfo>
#include <QStringBuilder>

#include "playback/PlaylistText.h"

namespace {
const QLatin1String kPictureKey("VT2_PIC_FILENAME");
const QLatin1String kInfoKey("#EXTINF:");
const QLatin1String kHeader("#EXTM3U");
}

bool TM3UClass::LoadFromFile(const QString& fileName) {
  PictureFile.clear();
  Clear();
  QStringList lines;
  if (!ReadText(fileName, lines)) return false;
  std::vector<TPlaylistIOEntry> written;
  TPlaylistIOEntry next;  // what the last "#EXTINF" line said of the path that follows it
  bool headerOnly = true;  // no line but blank ones and the header (with its picture or not)
  for (const QString& raw : lines) {
    const QString line = playlist_text::lineText(raw);
    if (line.isEmpty()) continue;
    headerOnly = headerOnly && (line.compare(kHeader, Qt::CaseInsensitive) == 0 || line.contains(kPictureKey));
    if (!line.startsWith(u'#')) {
      next.Path = line;
      written.push_back(next);
      next = TPlaylistIOEntry();
    } else if (line.startsWith(kInfoKey)) {
      // "#EXTINF:215,Artist - Title"; other programs put attributes after the length
      // ("#EXTINF:215 tvg-id=\"x\",Title"), and a stream's length is -1.
      const QString info = line.mid(kInfoKey.size());
      qsizetype comma = -1;
      bool quoted = false;
      for (qsizetype i = 0; i < info.size() && comma < 0; ++i) {
        if (info[i] == u'"') quoted = !quoted;
        if (info[i] == u',' && !quoted) comma = i;
      }
      const QString length = comma < 0 ? info : info.left(comma);
      next.Length = LengthOf(length.section(u' ', 0, 0, QString::SectionSkipEmpty));
      next.Title = comma < 0 ? QString() : info.mid(comma + 1);
    } else if (line.contains(kPictureKey)) {
      // The rest after the first "=" ends with the closing quote and bracket of the header
      // and begins with the opening quote. Only those quotes go, so a name that holds
      // quotes itself comes back whole.
      const QString header = line.trimmed();  // the header's own end is its closing bracket
      QString rest = header.mid(header.indexOf(u'=') + 1);
      rest.chop(2);
      if (rest.startsWith(u'"')) rest.remove(0, 1);
      PictureFile = rest;
    }
  }
  if (written.empty() && !headerOnly)
    return FailNamesNoEntry(fileName, QLatin1String("M3U"),
                            QStringLiteral("every line of it that is not blank begins with \"#\" (\"#EXTINF:\" or "
                                           "another comment), and none names a file."));
  return AddReadEntries(written, fileName);
}

bool TM3UClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  const QString base = QFileInfo(fileName).absolutePath();
  QStringList lines;
  lines.reserve(qsizetype(Entries.size()) * (Extended ? 2 : 1) + 1);
  if (Extended) {
    lines << (PictureFile.isEmpty()
                  ? QString(kHeader)
                  : QLatin1String("#EXTM3U (VT2_PIC_FILENAME=\"") + CleanTitle(PictureFile) + QLatin1String("\")"));
  }
  for (const TPlaylistIOEntry& e : Entries) {
    if (Extended) lines << (QLatin1String("#EXTINF:") % WrittenLength(e.Length) % u',' % CleanTitle(e.Title));
    lines << WrittenPath(e.Path, RelativePaths, base);
  }
  return WriteText(fileName, lines);
}
