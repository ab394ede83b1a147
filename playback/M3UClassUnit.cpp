#include "playback/M3UClassUnit.h"

#include <QFileInfo>

#include "playback/PlaylistText.h"

namespace {
const QLatin1String kPictureKey("VT2_PIC_FILENAME");
}

bool TM3UClass::LoadFromFile(const QString& fileName) {
  PictureFile.clear();
  QStringList lines;
  if (!ReadText(fileName, lines)) return false;
  QStringList paths;
  for (const QString& raw : lines) {
    const QString line = playlist_text::trimmed(raw);
    if (line.isEmpty()) continue;
    if (!line.startsWith(u'#')) {
      paths << line;
    } else if (line.contains(kPictureKey)) {
      // The rest after the first "=" ends with the closing quote and bracket of the header
      // and begins with the opening quote. Only those quotes go, so a name that holds
      // quotes itself comes back whole.
      QString rest = line.mid(line.indexOf(u'=') + 1);
      rest.chop(2);
      if (rest.startsWith(u'"')) rest.remove(0, 1);
      PictureFile = rest;
    }
  }
  return AddTextEntries(paths, fileName);
}

bool TM3UClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  const QString base = QFileInfo(fileName).absolutePath();
  QStringList lines;
  if (Extended) {
    lines << (PictureFile.isEmpty()
                  ? QStringLiteral("#EXTM3U")
                  : QLatin1String("#EXTM3U (VT2_PIC_FILENAME=\"") + CleanTitle(PictureFile) + QLatin1String("\")"));
  }
  for (const TPlaylistIOEntry& e : Entries) {
    if (Extended) lines << QLatin1String("#EXTINF:") + QString::number(e.Length) + u',' + CleanTitle(e.Title);
    lines << (RelativePaths ? RelativePath(e.Path, base) : e.Path);
  }
  return WriteText(fileName, lines);
}
