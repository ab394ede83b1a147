#include "playback/PlaylistPath.h"

#include <QDir>
#include <QFileInfo>

#include "playback/PlaylistText.h"

namespace {

// No "." or ".." step, no doubled or trailing slash: the path is its clean form already
// (most are, and a long playlist's are looked at one by one when it is read).
bool CleanAlready(QStringView Path) {
  if (Path.startsWith(u'.') || (Path.size() > 1 && Path.endsWith(u'/'))) return false;
  for (qsizetype i = 0; i + 1 < Path.size(); ++i)
    if (Path[i] == u'/' && (Path[i + 1] == u'/' || Path[i + 1] == u'.')) return false;
  return true;
}

}  // namespace

QString CleanPlaylistPath(const QString& Path) {
  if (Path.isEmpty() || CleanAlready(Path)) return Path;
  QString clean = QDir::cleanPath(Path);
  // Above the root is the root, as the file system sees it; cleanPath keeps such steps.
  while (clean.startsWith(QLatin1String("/../"))) clean.remove(0, 3);
  if (clean == QLatin1String("/..")) clean = QStringLiteral("/");
  if (clean == Path || QFileInfo::exists(clean)) return clean;
  // The path as written may reach a file its cleaned form does not: the file system follows
  // a link to a folder before a ".." goes up from it. Then the folder the path names on the
  // disk (realpath of the folder part as written) is kept, with the file's own name.
  if (!QFileInfo::exists(Path)) return clean;
  const qsizetype slash = Path.lastIndexOf(u'/');
  if (slash <= 0) return clean;
  const QString folder = QFileInfo(Path.left(slash)).canonicalFilePath();
  return folder.isEmpty() ? clean : folder + Path.mid(slash);
}

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The length of the scheme of an address ("http" of "http://..."): letters, digits, "+",
// "-" and "." after a first letter, followed by "://". 0 when the name is no address: as
// players read it, "file: one.mp3" or "c:\music" is a name.
qsizetype schemeLength(const QString& Name) {
  if (Name.isEmpty() || !isAsciiLetter(Name.front())) return 0;
  for (qsizetype i = 1; i < Name.size(); ++i) {
    const QChar c = Name[i];
    if (c == u':') return QStringView(Name).mid(i).startsWith(QLatin1String("://")) ? i : 0;
    if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return 0;
  }
  return 0;
}

// The path of a "file" address, its %-escapes decoded; none when an escape would change
// what the path names: an escaped "/" would join two names into one, a NUL would cut the
// name short.
std::optional<QString> addressPath(QStringView Escaped) {
  const QByteArray escaped = Escaped.toUtf8();
  const QByteArray lower = escaped.toLower();
  if (lower.contains("%2f") || lower.contains("%00")) return std::nullopt;
  return playlist_text::decode(QByteArray::fromPercentEncoding(escaped));
}

}  // namespace

std::optional<QString> LocalPlaylistPath(const QString& Written) {
  // "file:/music/a.mp3": an address without a host part, as RFC 8089 allows and several
  // programs write it; the path begins at its one slash.
  const QLatin1String file("file:/");
  if (Written.startsWith(file, Qt::CaseInsensitive) && !QStringView(Written).mid(file.size()).startsWith(u'/'))
    return addressPath(QStringView(Written).mid(file.size() - 1));
  const qsizetype scheme = schemeLength(Written);
  if (scheme == 0) return Written;
  if (QStringView(Written).left(scheme).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return std::nullopt;
  // "file://host/path": only this machine's files, named without a host or as "localhost".
  const QStringView rest = QStringView(Written).mid(scheme + 3);
  const qsizetype slash = rest.indexOf(u'/');
  if (slash < 0) return std::nullopt;
  const QStringView host = rest.left(slash);
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
  return addressPath(rest.mid(slash));
}
