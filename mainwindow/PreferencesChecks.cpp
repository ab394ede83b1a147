/*
 * Decides whether paths typed into the preferences can be kept, and lists the colour pairs. Both
 * checks return the first problem found as a message to show, or an empty string; neither creates
 * or changes anything on disk.
 */
#include "mainwindow/PreferencesChecks.h"

#include <QDir>
#include <QFileInfo>

QString FolderSettingProblem(const QString& Path) {
  if (Path.trimmed().isEmpty()) return QStringLiteral("No folder is given.");
  if (!QDir::isAbsolutePath(Path)) return QStringLiteral("The folder must be given with its full path.");
  QFileInfo info(Path);
  if (info.exists() && !info.isDir()) return QStringLiteral("The path names a file, not a folder.");
  // A folder still to be made is made in its nearest existing parent.
  QString existing = QDir::cleanPath(Path);
  // Climbs to the nearest existing ancestor: for /data/new/sub with just /data present it stops at
  // /data. The root is its own parent, so the break ends the loop there.
  while (!QFileInfo(existing).exists()) {
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) break;
    existing = parent;
  }
  const QFileInfo folder(existing);
  // The ancestor can turn out to be a file, as in /data/a.txt/sub. Making an entry in a folder
  // needs permission both to write to it and to enter it.
  if (!folder.isDir() || !folder.isWritable() || !folder.isExecutable())
    return QStringLiteral("You cannot write to this folder.");
  return QString();
}

QString CoverDatabaseProblem(const QString& Path) {
  if (Path.trimmed().isEmpty()) return QString();
  const QFileInfo info(Path);
  if (!info.isAbsolute()) return QStringLiteral("The file must be given with its full path.");
  if (!info.exists()) return QStringLiteral("The file does not exist.");
  if (!info.isFile()) return QStringLiteral("The path does not name a file.");
  if (!info.isReadable()) return QStringLiteral("You cannot read this file.");
  return QString();
}

const QList<TPreferenceColor>& PreferenceColors() {
  // Built once, on the first call. The dialog pairs its colour edits with these entries by
  // position.
  static const QList<TPreferenceColor> colors = {
      {600, QStringLiteral("No Tags"), QStringLiteral("N"), QStringLiteral("NoTag")},
      {601, QStringLiteral("ID3v1"), QStringLiteral("1"), QStringLiteral("1")},
      {602, QStringLiteral("ID3v1, ID3v2"), QStringLiteral("12"), QStringLiteral("12")},
      {603, QStringLiteral("ID3v1, Lyrics"), QStringLiteral("1L"), QStringLiteral("1L")},
      {604, QStringLiteral("ID3v2"), QStringLiteral("2"), QStringLiteral("2")},
      {605, QStringLiteral("ID3v2, Lyrics"), QStringLiteral("2L"), QStringLiteral("2L")},
      {606, QStringLiteral("Lyrics"), QStringLiteral("L"), QStringLiteral("L")},
      {607, QStringLiteral("ID3v1, ID3v2, Lyrics"), QStringLiteral("12L"), QStringLiteral("12L")},
      {608, QStringLiteral("Ogg Vorbis"), QStringLiteral("OGG"), QStringLiteral("Ogg")},
      {609, QStringLiteral("ID3v1 data text color"), QStringLiteral("ID31T"), QStringLiteral("TID31")},
      {610, QStringLiteral("Sub-tracks of a Mix"), QStringLiteral("MIX"), QStringLiteral("MIX")},
  };
  return colors;
}
