#pragma once
// The temporary copies a save writes beside the file it replaces (see safe_write.h), and
// the removal of those a save left behind when it never ended (its process was killed,
// the machine went down), so that a user's folder never collects them.
//
// A copy of "song.mp3" is named ".song.mp3.vt2save-" and six letters or digits (the file's
// own name cut short where the whole would be longer than a name may be): a hidden file of
// a pattern no other program uses. While its save runs, the copy is locked (flock) and its
// path is noted in the program's temporary folder, so that the next start knows where a
// save was cut short. Only a copy of that pattern, a regular file of the user's own that
// no save holds locked, is ever removed; a file that merely looks alike (another name, a
// link, a folder, another user's) is left as it is.
//
// A copy that cannot take the file's place as the file was -- it cannot be given the file's
// owner and group (a user who may write the file through its group or an ACL entry, root
// without the right to give files away), or the file's file system hides what the file
// carries (its extended attributes and ACL) -- is written into the file where it stands
// instead, which keeps its owner, group, mode, attributes, inode and every name. Its old
// bytes are kept safe first in a file beside it (".song.mp3.vt2keep-" and six letters or
// digits; flushed, locked and noted as a copy is), which also names the file and its inode:
// a write that fails puts them back at once, and one cut short (the process killed, the
// machine down) is undone by the next save into the folder or the next start, so that the
// file is either the old one or the new one, whole. Only a kept file of that form, of the
// user's own, that no save holds, whose named file is still that inode, is ever put back.

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace platform {

// Whether `fileName` (a name without its folder) is of the pattern of a save's copy.
bool isSaveCopyName(const QString& fileName);
// Whether it is of the pattern of the old bytes kept by a save written in place.
bool isKeptBytesName(const QString& fileName);

// One save's copy: created (locked and noted) by create(), then renamed over its target by
// replace() or removed by discard(), which the destructor does for a copy not replaced.
class SaveCopy {
 public:
  SaveCopy() = default;
  ~SaveCopy();
  SaveCopy(const SaveCopy&) = delete;
  SaveCopy& operator=(const SaveCopy&) = delete;

  // Creates the copy of `target` in target's folder. A copy that replaces an existing file
  // (`exactMode`, the file's permission bits `mode`) is private to this process's user while
  // it is written, and replace() gives it what that file carries (kept_attributes.h: owner,
  // ACL, permissions, extended attributes), or `mode` alone when the file is gone by then.
  // Any other copy gets the permission bits `mode` as the process's umask lets them. False,
  // with `error`, when the folder does not take a new file.
  bool create(const QString& target, mode_t mode, bool exactMode, QString* error);
  // The file the copy replaces, open as `handle` (kept open until replace() returns): its
  // attributes are read from it rather than from the file found at the target's name.
  void keepAttributesOf(int handle) { original_ = handle; }
  // The copy, open for writing and reading (a writer may look at what it wrote).
  int handle() const { return handle_; }
  // Gives the copy the attributes of the file it replaces, flushes it and renames it over
  // its target; false, with `error` and the copy removed, when it cannot be (the copy
  // cannot be made as closed as the file was, among others). `lastLook`, when given, runs
  // after the flush, just before the rename: a reason it returns stops the save there
  // (false, `error` that reason, `refused` true), the copy removed and the target untouched.
  bool replace(QString* error, const std::function<QString()>& lastLook = {}, bool* refused = nullptr);
  void discard();
  // After replace(): the extended attributes of the file replaced that the copy could not
  // be given, each "name (reason)".
  QStringList attributesNotKept() const { return lost_; }
  // After replace(): the copy's bytes were written into the file where it stands (see
  // above), not renamed over it; writtenHandle() is that file, open for reading, which the
  // caller then owns.
  bool wroteInPlace() const { return inPlace_; }
  int takeWrittenHandle() {
    const int handle = written_;
    written_ = -1;
    return handle;
  }

 private:
  // Unlocks the copy and drops the note of it.
  void end();
  // Writes the flushed copy into the file at the target where it stands, its old bytes kept
  // safe meanwhile; false, with `error` and the file as it was, when it cannot be.
  bool writeInPlace(QString* error);

  bool inPlace_ = false;
  int written_ = -1;

  QString target_, path_, note_;
  int handle_ = -1;
  int original_ = -1;
  bool replacing_ = false;
  mode_t mode_ = 0;
  QStringList lost_;
};

// Removes the copies in `folder` that saves left behind: files of the copy pattern, regular
// files of the user's own that no running save holds, and puts back the old bytes of saves
// written in place that were cut short. The first save into a folder in a run does this; the
// number removed (old bytes put back count as one each).
int removeStaleSaveCopies(const QString& folder);
// The same, once per folder in the life of the process.
void removeStaleSaveCopiesOnce(const QString& folder);

// Removes the copies that the saves of earlier runs noted and never ended, with any other
// stale copies of their folders, and the notes: the start of the program does this. The
// number of copies removed.
int removeStaleSaveCopiesOfEarlierRuns();

// Test seam: called at each step of a save's copy with the copy's path: made (empty),
// written (before it is flushed), put in place (before its note is dropped), flushed (after
// the flush, before the last look at the target) and looked at (after that look, just
// before the rename).
// A save written in place (see above) is also called when part of the new bytes are in the
// file, with the path of the old bytes kept (Overwriting).
enum class SaveCopyStep { Created, Written, Replaced, Flushed, Looked, Overwriting };
void setSaveCopyStepHook(std::function<void(SaveCopyStep, const QString&)> hook);

}  // namespace platform
