/*
 * Keeps a backup's index as ordered sections of entries and converts it to and from text. ToText
 * escapes what would break a line, and Parse splits the raw lines first and decodes the pieces
 * afterwards, so escaped characters cannot be taken for separators. Parse stores through Write, so
 * loaded and built indexes follow the same rules for repeated sections and keys.
 */
#include "library/BackupIndexFile.h"

#include <QStringDecoder>

namespace {

// "%" has to go first, or the "%" of the later escapes would be encoded again. "a=50%" becomes
// "a=50%25" and then "a%3D50%25".
QString encode(QString text) {
  text.replace(u'%', QStringLiteral("%25"));
  text.replace(u'=', QStringLiteral("%3D"));
  text.replace(u'\r', QStringLiteral("%0D"));
  text.replace(u'\n', QStringLiteral("%0A"));
  return text;
}

// A key opens its line: one starting with ";" would read as a comment and one starting
// with "[" as a section header, so that first character is encoded too.
QString encodeKey(const QString& key) {
  // The first character is replaced after encode; the other way round "%3B" would turn into
  // "%253B".
  QString text = encode(key);
  if (text.startsWith(u';')) text.replace(0, 1, QStringLiteral("%3B"));
  else if (text.startsWith(u'[')) text.replace(0, 1, QStringLiteral("%5B"));
  return text;
}

QString decode(const QString& text) {
  return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

}  // namespace

void TBackupIndexFile::Write(const QString& Section, const QString& Key, const QString& Value) {
  auto section = std::find_if(Sections.begin(), Sections.end(),
                              [&](const auto& s) { return s.first.compare(Section, Qt::CaseInsensitive) == 0; });
  if (section == Sections.end()) {
    Sections.append({Section, {}});
    // append may move the list's storage, so the iterator is fetched anew.
    section = std::prev(Sections.end());
  }
  // Keys are compared exactly here, so paths differing only in letter case stay separate entries,
  // though section names ignore case. A replaced value keeps its place in the order.
  for (auto& entry : section->second)
    if (entry.first == Key) {
      entry.second = Value;
      return;
    }
  section->second.append({Key, Value});
}

TBackupIndexFile::TEntries TBackupIndexFile::Entries(const QString& Section) const {
  for (const auto& s : Sections)
    if (s.first.compare(Section, Qt::CaseInsensitive) == 0) return s.second;
  return {};
}

// Ignores the case of the key, unlike Write; of several matches the first one stored is returned.
QString TBackupIndexFile::Read(const QString& Section, const QString& Key, const QString& Default) const {
  for (const auto& entry : Entries(Section))
    if (entry.first.compare(Key, Qt::CaseInsensitive) == 0) return entry.second;
  return Default;
}

QByteArray TBackupIndexFile::ToText() const {
  QString text;
  for (const auto& s : Sections) {
    text += u'[' + encode(s.first) + QStringLiteral("]\r\n");
    for (const auto& entry : s.second)
      text += encodeKey(entry.first) + u'=' + encode(entry.second) + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

std::optional<TBackupIndexFile> TBackupIndexFile::Parse(const QByteArray& Text) {
  // Stateless makes a character cut off at the end of the data count as an error rather than wait
  // for more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(Text);
  // The decoder runs only when its result becomes a QString, so the error can be asked for only
  // after that.
  if (utf8.hasError()) return std::nullopt;
  TBackupIndexFile index;
  QString section;
  bool inSection = false;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      if (!line.endsWith(u']')) return std::nullopt;
      // A header alone stores nothing: a section without entries is absent from the result.
      section = decode(line.mid(1, line.size() - 2));
      inSection = true;
      continue;
    }
    // Keys hold no bare "=", so the first one ends the key: "a%3Db=c" gives the key "a=b" and the
    // value "c".
    const qsizetype equals = line.indexOf(u'=');
    if (!inSection || equals < 0) return std::nullopt;
    index.Write(section, decode(line.left(equals)), decode(line.mid(equals + 1)));
  }
  return index;
}
