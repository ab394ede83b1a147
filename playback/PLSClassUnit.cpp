#include "playback/PLSClassUnit.h"

#include <QFileInfo>
#include <QHash>

#include "playback/PlaylistText.h"

bool TPLSClass::LoadFromFile(const QString& fileName) {
  Clear();
  QStringList lines;
  if (!ReadText(fileName, lines)) return false;
  // Entries in the order of their File keys; a Title or Length key belongs to the File key
  // of its number, wherever it stands. The counts in the file are never trusted or used.
  std::vector<TPlaylistIOEntry> written;
  QHash<QString, size_t> byNumber;
  QHash<QString, QString> titles, lengths;
  bool section = false;
  for (const QString& raw : lines) {
    const QString line = playlist_text::lineText(raw);
    if (line.startsWith(u'[')) {
      section = section || line.startsWith(QLatin1String("[playlist]"), Qt::CaseInsensitive);
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    // The value as written: a name may begin or end with blanks.
    const QString value = line.mid(equals + 1);
    if (key.startsWith(QLatin1String("File"))) {
      byNumber.insert(key.mid(4), written.size());
      written.push_back(TPlaylistIOEntry{value, QString(), 0});
    } else if (key.startsWith(QLatin1String("Title"))) {
      titles.insert(key.mid(5), value);
    } else if (key.startsWith(QLatin1String("Length"))) {
      lengths.insert(key.mid(6), value);
    }
  }
  // Every PLS file opens with its section; a file with neither it nor an entry is some
  // other file, which is said rather than read as an empty playlist.
  if (!section && written.empty())
    return Fail(QStringLiteral("The file \"%1\" is not a PLS playlist: it has no [playlist] section.").arg(fileName));
  for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
    TPlaylistIOEntry& entry = written[it.value()];
    entry.Title = titles.value(it.key());
    entry.Length = LengthOf(lengths.value(it.key()));
  }
  return AddReadEntries(written, fileName);
}

bool TPLSClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  const QString base = QFileInfo(fileName).absolutePath();
  QStringList lines{QStringLiteral("[playlist]")};
  int number = 0;
  for (const TPlaylistIOEntry& e : Entries) {
    ++number;
    const QString n = QString::number(number);
    lines << QLatin1String("File") + n + u'=' + WrittenPath(e.Path, RelativePaths, base);
    if (Extended) {
      lines << QLatin1String("Title") + n + u'=' + CleanTitle(e.Title);
      lines << QLatin1String("Length") + n + u'=' + WrittenLength(e.Length);
    }
  }
  lines << QStringLiteral("NumberOfEntries=%1").arg(Entries.size());
  lines << (Extended ? QStringLiteral("Version=2") : QStringLiteral("Version=1"));
  return WriteText(fileName, lines);
}
