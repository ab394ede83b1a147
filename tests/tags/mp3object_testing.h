#pragma once
// Helpers of the audio file object tests: copies of the stream fixtures in a temporary
// folder, whole-file reads and hashes, and tags written with the object itself.

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "tags/MP3Object.h"

namespace mp3test {

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray sha(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// A copy of a fixture (tag-free MPEG audio unless named otherwise) in `dir`.
inline QString copyFixture(const QTemporaryDir& dir, const QString& fixture, const QString& as = {}) {
  const QString target = dir.filePath(as.isEmpty() ? fixture : as);
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(streamFixture(fixture), target));
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  return target;
}

// The total size stated by the ID3v2 header at the start of `bytes`; -1 without one.
inline qint64 tagSizeOf(const QByteArray& bytes) {
  if (!bytes.startsWith("ID3") || bytes.size() < 10) return -1;
  qint64 size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (quint8(bytes[i]) & 0x7F);
  return size + 10;
}

// Writes a tag-only cache file holding a title (and nothing else) and returns its size.
inline qint64 writeTitleCache(const QString& cache, const QString& title, bool v24 = true) {
  TMP3Object tag(v24);
  if (!title.isEmpty()) tag.SetTitle(title);
  EXPECT_TRUE(tag.SaveID32(cache));
  return tag.GetTagSizeOfFile(cache);
}

}  // namespace mp3test
