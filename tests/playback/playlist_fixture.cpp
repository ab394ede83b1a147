/*
 * Writes and reads small files under a temporary folder, by paths relative to it.
 */
#include "playlist_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PlaylistFolder::PlaylistFolder() = default;

QString PlaylistFolder::write(const QString& relative, const QByteArray& contents) const {
  const QString full = path(relative);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  // The path is returned whether or not the file could be opened.
  if (f.open(QIODevice::WriteOnly)) f.write(contents);
  return full;
}

QString PlaylistFolder::touch(const QString& relative) const { return write(relative, QByteArray()); }

QByteArray PlaylistFolder::read(const QString& relative) const {
  QFile f(path(relative));
  // A file that cannot be opened reads as empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
