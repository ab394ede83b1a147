#include "playback/PLSClassUnit.h"

#include <QFileInfo>
#include <map>
#include <optional>

#include "playback/PlaylistText.h"

namespace {

// An entry's number as its keys write it ("File12", "Title012"): its decimal digits without
// leading zeros, which order numbers of any length without overflow.
struct EntryNumber {
  QString digits;
  bool operator<(const EntryNumber& other) const {
    return digits.size() != other.digits.size() ? digits.size() < other.digits.size() : digits < other.digits;
  }
};

// The number of a key made of `prefix` (in any case) and decimal digits; none for any other key.
std::optional<EntryNumber> numberOf(QStringView key, QLatin1String prefix) {
  if (key.size() <= prefix.size() || !key.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
  QStringView digits = key.mid(prefix.size());
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
  return EntryNumber{digits.toString()};
}

struct Keys {
  QString file, title, length;
  bool hasFile = false;
};

const std::pair<QLatin1String, QString Keys::*> kKeys[] = {
    {QLatin1String("File"), &Keys::file}, {QLatin1String("Title"), &Keys::title}, {QLatin1String("Length"), &Keys::length}};

}  // namespace

bool TPLSClass::LoadFromFile(const QString& fileName) {
  Clear();
  QStringList lines;
  if (!ReadText(fileName, lines)) return false;
  // Read as INI readers and players read it: keys in any case, the blanks around "=" and at
  // the value's end taken off, the lines of other sections left alone. Entries go by the
  // numbers of their File keys, whatever the order of the lines (File2 before File1, gaps
  // allowed); a Title or Length key belongs to the File key of its number, and of a key
  // written twice the last value counts. The count in the file is never trusted or used.
  std::map<EntryNumber, Keys> byNumber;
  bool section = false, inOther = false;
  // Whether the file says it has entries: a count above 0, or keys of entries (File, Title
  // or Length with or without a number). Other keys (a player's own, such as a title of the
  // playlist) say nothing of entries.
  bool announced = false;
  bool statedEmpty = false;  // "NumberOfEntries=0"
  for (const QString& raw : lines) {
    const QString line = playlist_text::lineText(raw);
    if (line.startsWith(u'[')) {
      inOther = !line.startsWith(QLatin1String("[playlist]"), Qt::CaseInsensitive);
      section = section || !inOther;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || inOther) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key.compare(QLatin1String("NumberOfEntries"), Qt::CaseInsensitive) == 0) {
      bool number = false;
      const qlonglong count = value.toLongLong(&number);
      announced = announced || count > 0;
      statedEmpty = statedEmpty || (number && count == 0);
      continue;
    }
    for (const auto& [prefix, member] : kKeys) {
      if (!key.startsWith(prefix, Qt::CaseInsensitive)) continue;
      announced = true;
      const std::optional<EntryNumber> number = numberOf(key, prefix);
      if (!number) break;
      Keys& keys = byNumber[*number];
      keys.*member = value;
      keys.hasFile = keys.hasFile || member == &Keys::file;
      break;
    }
    if (!CheckEntryCount(fileName, qsizetype(byNumber.size()))) return false;
  }
  std::vector<TPlaylistIOEntry> written;
  for (const auto& [number, keys] : byNumber)
    if (keys.hasFile) written.push_back(TPlaylistIOEntry{keys.file, keys.title, LengthOf(keys.length)});
  // Every PLS file opens with its section; a file with neither it nor an entry is some
  // other file, which is said rather than read as an empty playlist.
  if (!section && written.empty())
    return Fail(QStringLiteral("The file \"%1\" is not a PLS playlist: it has no [playlist] section.").arg(fileName));
  // One that names no file by a numbered File key is said too, unless it says it is an empty
  // playlist, as this program writes one: "NumberOfEntries=0" and no keys of entries.
  if (written.empty() && (announced || !statedEmpty))
    return FailNamesNoEntry(fileName, QLatin1String("PLS"),
                            QStringLiteral("it has no \"File1=\", \"File2=\"... lines."));
  return AddReadEntries(written, fileName);
}

bool TPLSClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  const QString base = QFileInfo(fileName).absolutePath();
  QStringList lines{QStringLiteral("[playlist]")};
  lines.reserve(qsizetype(Entries.size()) * (Extended ? 3 : 1) + 3);
  int number = 0;
  for (const TPlaylistIOEntry& e : Entries) {
    ++number;
    const QString n = QString::number(number);
    lines << QLatin1String("File") + n + u'=' + WrittenPath(e.Path, RelativePaths, base);
    if (Extended) {
      // Written as every reader reads it back: without blanks at its ends.
      lines << QLatin1String("Title") + n + u'=' + CleanTitle(e.Title).trimmed();
      lines << QLatin1String("Length") + n + u'=' + WrittenLength(e.Length);
    }
  }
  lines << QStringLiteral("NumberOfEntries=%1").arg(Entries.size());
  lines << (Extended ? QStringLiteral("Version=2") : QStringLiteral("Version=1"));
  return WriteText(fileName, lines);
}
