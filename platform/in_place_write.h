#pragma once
// A save written into the file where it stands (save_copies.h: a copy that could not take the
// file's place as the file was): the file's old bytes are kept beside it first, and put back
// when the write fails part way or is cut short -- only into a file that still holds what the
// write left there.
//
// The kept bytes lie in ".<name>.vt2keep-" and six letters or digits that the file's name gives
// (cut short as a copy's name is), so that every save of the file, by any user, finds them by
// the file's name. They hold the file's old bytes, followed by what tells them and the file
// apart: the file's name, its old and new sizes, and a checksum of each 4 KiB block of the old
// bytes and of the new ones; a mark at their end, written last, says they are whole. All of it
// is flushed, with the folder's entry, before the first byte of the file changes. Nothing in
// them names the file's device or inode: a disk attached again under another device number, a
// file system that numbers its devices anew at each mount, change nothing.
//
// A write cut short (the process killed, the machine down) leaves in the file, block by block,
// the new bytes or the old ones of that place (a machine that goes down may have written any
// of its blocks), its size the old one, the new one, or between the two while it grows (room it
// grows by that is not written yet reads as zeros). The next save into the folder or the next
// start of the program, under the folder's turn (folder_turn.h), looks at the file as it is:
// - it holds the new bytes whole: the save stands, and the kept bytes go;
// - it holds the old bytes whole: the save changed nothing; the kept bytes go;
// - it holds what the write left: the old bytes (checked against their checksums first) are
//   put back and flushed, then the kept bytes go;
// - anything else (another program changed it since, another file took its name, it is gone):
//   nothing is written into it. The kept bytes are renamed ".<name>.vt2old-" and six letters
//   or digits and cut to the old bytes alone -- the file as it was before that save -- and the
//   user is told once where they are and why; the program never looks at them again.

#include <QString>
#include <functional>

namespace platform {

// Where the old bytes of `file` (the file at the end of its chain of links) are kept while a
// save writes it where it stands.
QString keptBytesPathOf(const QString& file);

// Writes the `size` bytes of the file open as `from` into the file at `target` where it
// stands, open for reading and writing as `file` (of `oldSize` bytes), its old bytes kept
// meanwhile (above); the caller holds the folder's turn. `overwriting` runs, with the kept
// bytes' path, once part of the new bytes are in the file, `overwritten` once all of them are,
// flushed, just before the kept bytes go. False, with `error`, when the write fails: the file
// was left as it is, or its old bytes were put back, or where they are kept is said.
bool writeKeepingOldBytes(const QString& target, int file, qint64 oldSize, int from, qint64 size, QString* error,
                          const std::function<void(const QString&)>& overwriting,
                          const std::function<void(const QString&)>& overwritten);

// What became of kept bytes that a save cut short left.
struct KeptBytesEnd {
  enum Outcome {
    Ended,    // put back, or not needed (the file holds the new or the old bytes whole): gone
    Left,     // the file holds something else: renamed (above); `message` is the user's
    Pending,  // they cannot be settled now (`message` says why): they stay for a later look
    Running,  // a save of this program that runs holds them
    NotKept,  // no kept bytes of the user's own in the program's form: untouched
  };
  Outcome outcome = NotKept;
  QString message;
};

// Settles the kept bytes at `path` (above), or those of the program's earlier form
// (earlier_kept_bytes.h), which are never put back: they go when they were never finished or
// the file holds exactly its old bytes, and are left as above otherwise. The caller holds the
// folder's turn. Bytes that would be left are left only when `mayLeave` (the user can be told
// now); else they stay Pending.
KeptBytesEnd endKeptBytes(const QString& path, bool mayLeave);

}  // namespace platform
