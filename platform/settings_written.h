#pragma once
// What this program last wrote into a settings file, kept beside it ("<file>.written"): which
// file, the file the write made (its inode), how many keys and values it held and a checksum
// of its bytes. Every process of the program that writes the file can write its folder (a save
// puts a new file in the file's place), so every later one finds it there -- another user's
// process too, and root saving another user's settings, who leaves it that user's as it
// leaves the settings file. Nothing in it depends on the file's device number, which another
// mount of the same disk changes.
//
// With it a process that has not read the file yet -- its first read, a short-lived tool
// started late in another program's rewrite -- tells a file written again in place that lacks
// what was written (another program's rewrite stopped part way) from a whole one, and a file
// that is just as the program wrote it from one another program may still be writing.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "platform/file_state.h"

namespace platform {

struct WrittenRecord {
  QString file;        // the settings file's path, as the program names it
  quint64 inode = 0;   // the file the write made
  qint64 size = -1;
  qint64 entries = -1;  // its keys and values
  quint32 checksum = 0;  // CRC-32 of its bytes
  // A version of the file written again in place that lacked what was written, refused once
  // as another program's rewrite stopped part way (its inode, size and modification time;
  // size -1: none). Found so again, by any process, it is taken as that program left it.
  quint64 refusedInode = 0;
  qint64 refusedSize = -1;
  qint64 refusedModifiedNs = 0;

  // Whether `state` is the file the write made, written again in place since (or not).
  bool sameFile(const FileState& state) const { return state.size >= 0 && state.inode == inode; }
  // Whether `state` is the version refused once (above).
  bool refused(const FileState& state) const {
    return refusedSize >= 0 && state.size == refusedSize && state.inode == refusedInode &&
           state.modifiedNs == refusedModifiedNs;
  }
};

// The record of `settingsFile`; nullopt when there is none, it cannot be read, or it names
// another file (a folder copied from elsewhere).
std::optional<WrittenRecord> readWrittenRecord(const QString& settingsFile);

// Replaces the record of record.file whole (a reader finds the old one or the new one), private,
// with the owner and group of the settings file where the process may give files away. False
// when it cannot be written; the record is then removed, so that no stale record remains.
bool keepWrittenRecord(const WrittenRecord& record);

// The CRC-32 of `bytes` continued from `checksum` (0 to begin).
quint32 continueChecksum(quint32 checksum, QByteArrayView bytes);

}  // namespace platform
