/*
 * Holds the steps that playlist formats share for reading and writing. On the way in, ReadText
 * turns a file into decoded lines, and AddReadEntries resolves each written path and sorts it into
 * Entries or Skipped. On the way out, CheckWritablePaths, WrittenPath and CleanTitle make values
 * fit a line, and Write replaces the file. A failing step stores its message through Fail, whose
 * false result can be returned directly; ErrorText() then gives the reason.
 */
#include "playback/PlaylistIOClassUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>

#include "playback/PlaylistPath.h"
#include "playback/PlaylistText.h"
#include "platform/whole_file.h"
#include "platform/safe_write.h"
#include "tags/LibraryHelpers.h"

namespace {

// The root of the file system that holds `path`, found from its nearest existing folder.
QString volumeRoot(const QString& path) {
  QFileInfo info(path);
  QString probe = info.absoluteFilePath();
  // The path may name a file that is not there, so the probe climbs to something that exists:
  // /a/b/x.mp3, then /a/b, then /a. The root is its own parent, which ends the loop in any case.
  while (!QFileInfo::exists(probe)) {
    const QString parent = QFileInfo(probe).path();
    if (parent == probe) break;
    probe = parent;
  }
  return QStorageInfo(probe).rootPath();
}

// Skipping empty parts drops the leading slash as well as doubled or trailing ones: "/a//b/" gives
// "a" and "b".
QStringList folders(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

// Only a path from the root is absolute; Qt's own test would also take ":name" resource paths.
bool isAbsolute(const QString& path) { return path.startsWith(u'/'); }

}  // namespace

void TPlaylistIOClass::AddEntry(const QString& path, const QString& title, qint32 length) {
  Entries.push_back(TPlaylistIOEntry{path, title, length});
}

void TPlaylistIOClass::GetPaths(QStringList& strings) const {
  for (const TPlaylistIOEntry& e : Entries) strings << e.Path;
}

bool TPlaylistIOClass::Fail(const QString& why) {
  error_ = why;
  return false;
}

bool TPlaylistIOClass::ReadText(const QString& fileName, QStringList& lines) {
  // A playlist is a regular file: a pipe, a device or a folder is refused at once.
  const platform::WholeFile file = platform::readWholeFile(fileName, kMaxFileSize);
  if (file.result == platform::WholeFile::Result::CannotOpen)
    return Fail(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.error));
  // The size passed is one above the limit, not the real one; it makes CheckFileSize fail and set
  // the message both share.
  if (file.result == platform::WholeFile::Result::TooLarge) return CheckFileSize(fileName, kMaxFileSize + 1);
  // A playlist another program shortened meanwhile is read as far as it goes.
  lines = playlist_text::splitLines(playlist_text::decode(file.bytes));
  return true;
}

bool TPlaylistIOClass::CheckFileSize(const QString& fileName, qint64 size) {
  if (size <= kMaxFileSize) return true;
  return Fail(QStringLiteral("The playlist \"%1\" is too large to be read (more than %2 MB).")
                  .arg(fileName)
                  .arg(kMaxFileSize / (1024 * 1024)));
}

bool TPlaylistIOClass::FailNamesNoEntry(const QString& fileName, QLatin1String format, const QString& why) {
  return Fail(QStringLiteral("The %1 playlist \"%2\" names no entry this program can read: %3")
                  .arg(format, fileName, why));
}

bool TPlaylistIOClass::CheckEntryCount(const QString& fileName, qsizetype count) {
  if (count <= kMaxEntries) return true;
  return Fail(QStringLiteral("The playlist \"%1\" names more than %2 entries and is not read.")
                  .arg(fileName)
                  .arg(kMaxEntries));
}

bool TPlaylistIOClass::AddReadEntries(const std::vector<TPlaylistIOEntry>& written, const QString& playlistFile) {
  // Checked before the loop, since AddReadEntry may query the disk for each entry; on refusal
  // Entries and Skipped stay as they were.
  if (!CheckEntryCount(playlistFile, qsizetype(written.size()))) return false;
  for (const TPlaylistIOEntry& entry : written) AddReadEntry(entry, playlistFile);
  return true;
}

bool TPlaylistIOClass::Write(const QString& fileName, const QByteArray& contents) {
  if (Writing) Writing(fileName);
  QString why;
  if (!platform::safeWriteFile(fileName, contents, &why, &notes_))
    return Fail(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
  // Drops the text of an earlier failure, so a writer used again does not show an old reason after
  // a good save.
  error_.clear();
  return true;
}

bool TPlaylistIOClass::WriteText(const QString& fileName, const QStringList& lines) {
  return Write(fileName, playlist_text::encodeLines(lines));
}

bool TPlaylistIOClass::CheckWritablePaths() {
  for (const TPlaylistIOEntry& e : Entries) {
    // Tab, line feed and carriage return lie below 0x20 and are refused; the blank, 0x20 itself,
    // is allowed.
    for (const QChar c : e.Path)
      if (c.unicode() < 0x20)
        return Fail(QStringLiteral("The path \"%1\" holds a control character and cannot be written to a playlist.")
                        .arg(e.Path));
    if (!e.Path.isValidUtf16())
      return Fail(QStringLiteral("The path \"%1\" holds an invalid character and cannot be written to a playlist.")
                      .arg(e.Path));
  }
  return true;
}

QString TPlaylistIOClass::CleanTitle(const QString& title) {
  // Looked at first: a title without control characters (nearly every one) is not copied.
  const auto control = [](QChar c) { return c.unicode() < 0x20; };
  if (std::none_of(title.begin(), title.end(), control)) return title;
  QString clean = title;
  std::replace_if(clean.begin(), clean.end(), control, QChar(u' '));
  return clean;
}

QString TPlaylistIOClass::WrittenLength(qint32 seconds) {
  return seconds > 0 ? QString::number(seconds) : QStringLiteral("-1");
}

QString TPlaylistIOClass::WithPlaylistFolder(const QString& path, const QString& playlistFile) {
  if (isAbsolute(path)) return CleanPlaylistPath(path);
  // With the playlist /home/lists/a.m3u, "../Music/x.mp3" is joined to /home/lists/../Music/x.mp3
  // and cleaned to /home/Music/x.mp3. absolutePath() gives a full folder even when the playlist's
  // own name is relative.
  return CleanPlaylistPath(QFileInfo(playlistFile).absolutePath() + u'/' + path);
}

void TPlaylistIOClass::AddReadEntry(const TPlaylistIOEntry& written, const QString& playlistFile) {
  const std::optional<QString> path = LocalPlaylistPath(written.Path);
  if (!path) {  // an address of another host or scheme: no file of this machine
    Skipped << written.Path;
    return;
  }
  // An empty path stays empty; joined to the folder it would name the playlist's folder itself.
  const QString full = path->isEmpty() ? *path : WithPlaylistFolder(*path, playlistFile);
  // A missing file stays an entry (shown unavailable); something there that is no regular
  // file (a folder, a pipe, a device) would only block or fail the player.
  const QFileInfo info(full);
  if (IsAudioFile(full) && (info.isFile() || !info.exists()))
    AddEntry(full, written.Title, written.Length);
  else
    Skipped << written.Path;
}

qint32 TPlaylistIOClass::LengthOf(const QString& text) {
  bool ok = false;
  const double seconds = text.trimmed().toDouble(&ok);
  return ok ? SecondsOf(seconds) : 0;
}

qint32 TPlaylistIOClass::SecondsOf(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // The upper bound is the largest qint32 and is tested before rounding, because a greater value
  // would not fit the cast: 3e9 gives 2147483647. Halves round up, so 215.5 gives 216, while 0.4
  // gives 0.
  return seconds >= 2147483647.0 ? 2147483647 : qint32(std::lround(seconds));
}

QString TPlaylistIOClass::RelativePath(const QString& path, const QString& baseFolder) {
  if (!isAbsolute(path) || !isAbsolute(baseFolder)) return path;
  if (volumeRoot(path) != volumeRoot(baseFolder)) return path;
  QStringList entry = folders(path);
  if (entry.isEmpty()) return path;
  // The file name is taken off first, so that only folders are compared with the base and the name
  // is always written.
  const QString name = entry.takeLast();
  const QStringList base = folders(baseFolder);
  qsizetype common = 0;
  while (common < entry.size() && common < base.size() && entry[common] == base[common]) ++common;
  // For /m/a/x.mp3 and the base /m/lists/old, one folder is shared; the two left in the base give
  // "../../", then "a/" follows, so the result is "../../a/x.mp3".
  QString out;
  for (qsizetype i = common; i < base.size(); ++i) out += QLatin1String("../");
  for (qsizetype i = common; i < entry.size(); ++i) out += entry[i] + u'/';
  return out + name;
}

QString TPlaylistIOClass::WrittenPath(const QString& path, bool relative, const QString& baseFolder) {
  const QString name = relative ? RelativePath(path, baseFolder) : path;
  // Tested before front(), which needs a non-empty string. An absolute name starts with "/" and so
  // cannot be misread.
  if (name.isEmpty() || isAbsolute(name)) return name;
  const QChar first = name.front();
  const bool misread = first == u'#' || first.unicode() <= 0x20 || first.isSpace() || first == QChar(0xFEFF);
  return misread ? QLatin1String("./") + name : name;
}
