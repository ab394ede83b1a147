#pragma once
// The old bytes of a song as the program's earlier release kept them beside it while a save
// wrote the song where it stands, made by hand (that release is not built here): a file
// ".<name>.vt2keep-" and six letters or digits, holding a header -- the mark "VT2KEEP1" (whole)
// or "VT2KEEP0" (unfinished), the song's device, inode and size and the name's length as 8-byte
// little-endian numbers, the name -- and then the old bytes. Such a save also noted the file's
// path in the program's temporary folder, where the next start looks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>
#include <sys/stat.h>

// The kept bytes of `song` (its device and inode as it is now, when it is there) holding `old`
// after a header with `mark` that names the file `name` (the song's own unless given) and
// gives `oldSize` (old's size unless given).
inline QByteArray earlierKeptBytes(const QString& song, const char* mark, const QByteArray& old,
                                   const QByteArray& name = {}, qint64 oldSize = -1) {
  struct stat status {};
  ::stat(QFile::encodeName(song).constData(), &status);
  const QByteArray named = name.isEmpty() ? QFile::encodeName(QFileInfo(song).fileName()) : name;
  QByteArray out(mark, 8);
  char number[8];
  for (const quint64 value : {quint64(status.st_dev), quint64(status.st_ino),
                              quint64(oldSize < 0 ? old.size() : oldSize), quint64(named.size())}) {
    qToLittleEndian(value, number);
    out.append(number, 8);
  }
  return out + named + old;
}

// Where the earlier release kept the old bytes of `song`, with the letters `suffix`.
inline QString earlierKeptPath(const QString& song, const QString& suffix = QStringLiteral("Ab12Cd")) {
  const QFileInfo info(song);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".vt2keep-") + suffix;
}

// Notes `kept` in the program's temporary folder under the cache folder `cacheHome`, as the
// earlier release noted the old bytes it kept; false when the note cannot be written.
inline bool noteEarlierKeptBytes(const QString& cacheHome, const QString& kept, const QString& letters) {
  const QString notes = cacheHome + QStringLiteral("/Vantor2/tmp/saves/");
  if (!QDir().mkpath(notes)) return false;
  for (const QString& folder : {cacheHome + QStringLiteral("/Vantor2/tmp"), notes})
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return false;
  QFile note(notes + QStringLiteral("note-") + letters);
  return note.open(QIODevice::WriteOnly | QIODevice::NewOnly) && note.write(QFile::encodeName(kept)) > 0;
}
