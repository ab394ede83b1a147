#pragma once
// Chains of symbolic links for tests of saves through them, and a record of a folder tree
// (every entry, a link by its text, a file by its bytes) to show that a save changed only
// the file it was meant to.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

// The text of the link at `path`, as the link holds it; empty when it is no link.
inline QString linkText(const QString& path) {
  QByteArray text(PATH_MAX + 1, '\0');
  const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
  return n > 0 ? QFile::decodeName(text.left(n)) : QString();
}

// Makes the link `link` with the text `text`, and its folder.
inline void makeLink(const QString& text, const QString& link) {
  QDir().mkpath(QFileInfo(link).path());
  ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()), 0)
      << link.toStdString() << " -> " << text.toStdString();
}

// A chain of `count` links from `start` to `end`: `start` itself, then one link in a folder
// of its own under `hops` for each further link, the last one naming `end`. With `relative`
// each link names the next by a path relative to the link's own folder, else by its full
// path. The links, from `start` on.
inline QStringList makeLinkChain(const QString& start, const QString& hops, int count, const QString& end,
                                 bool relative) {
  QStringList links{start};
  for (int i = 1; i < count; ++i)
    links << QStringLiteral("%1/hop%2/%3").arg(hops).arg(i).arg(QFileInfo(start).fileName());
  for (int i = 0; i < count; ++i) {
    const QString next = i + 1 < count ? links[i + 1] : end;
    const QString text = relative ? QDir(QFileInfo(links[i]).path()).relativeFilePath(next) : next;
    makeLink(text, links[i]);
  }
  return links;
}

// Every entry under `root` (links not followed): "L <text>" for a link, "F <bytes>" for a
// file, "D" for a folder, by its path under `root`.
inline QMap<QString, QByteArray> treeRecord(const QString& root) {
  QMap<QString, QByteArray> record;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    const QString name = path.mid(root.size());
    if (info.isSymLink())
      record[name] = "L " + QFile::encodeName(linkText(path));
    else if (info.isDir())
      record[name] = "D";
    else {
      QFile file(path);
      record[name] = "F " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
  }
  return record;
}

// The entries whose record differs between `before` and `after` (made, gone or changed).
inline QStringList treeChanges(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList changed;
  for (auto it = before.begin(); it != before.end(); ++it)
    if (after.value(it.key(), "<gone>") != it.value()) changed << it.key();
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key())) changed << it.key();
  return changed;
}
