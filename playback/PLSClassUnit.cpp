#include "playback/PLSClassUnit.h"

#include <QFileInfo>

#include "playback/PlaylistText.h"

bool TPLSClass::LoadFromFile(const QString& fileName) {
  QStringList lines;
  if (!ReadText(fileName, lines)) return false;
  // Only the File lines matter; the counts in the file are never trusted or used.
  QStringList paths;
  for (const QString& raw : lines) {
    const QString line = playlist_text::trimmed(raw);
    if (line.isEmpty() || line.startsWith(u'[') || !line.contains(QLatin1String("File"))) continue;
    paths << line.mid(line.indexOf(u'=') + 1);
  }
  return AddTextEntries(paths, fileName);
}

bool TPLSClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  const QString base = QFileInfo(fileName).absolutePath();
  QStringList lines{QStringLiteral("[playlist]")};
  int number = 0;
  for (const TPlaylistIOEntry& e : Entries) {
    ++number;
    const QString n = QString::number(number);
    lines << QLatin1String("File") + n + u'=' + (RelativePaths ? RelativePath(e.Path, base) : e.Path);
    if (Extended) {
      lines << QLatin1String("Title") + n + u'=' + CleanTitle(e.Title);
      lines << QLatin1String("Length") + n + u'=' + QString::number(e.Length);
    }
  }
  lines << QStringLiteral("NumberOfEntries=%1").arg(Entries.size());
  lines << (Extended ? QStringLiteral("Version=2") : QStringLiteral("Version=1"));
  return WriteText(fileName, lines);
}
