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
// instead, which keeps its owner, group, mode, attributes, inode and every name; its old bytes
// are kept beside it meanwhile, and put back when the write fails or is cut short, only into a
// file that still holds what the write left there (in_place_write.h).
//
// The saves of the program take turns in a folder (folder_turn.h): a save looks at its file
// last and writes it, and old bytes are put back, only in the folder's turn. A save takes the
// turn before it reads its file: the first in a folder in the life of the process then removes
// what cut-short saves left there and puts back their old bytes; every save puts back old bytes
// of its own file, and refuses to read or write a file that another user's save, cut short,
// left part-written (whose old bytes that user's next save or start puts back).

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

#include "platform/folder_turn.h"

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

// The turn of one save of a file in its folder (above): taken before the save reads the file,
// and again before it looks at it last and writes it; while it is held no other save of the
// program writes into the folder, in any process.
class SaveTurn {
 public:
  SaveTurn() = default;
  // Ends the turn.
  ~SaveTurn() { end(); }
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

  // Takes the turn for a save of `file` (the file at the end of its chain of links): waits
  // for the program's other saves into its folder, then sweeps the folder (once in the life of
  // the process) and ends what a cut-short save of the file left. False, with `error` (ending
  // "it was left as it is"), when the save must not go on: the user stopped the wait, another
  // user's save of the file was cut short, or old bytes of the file's own cannot be put back.
  bool take(const QString& file, QString* error);
  // Lets the turn go, then tells the user of old bytes that could not be put back.
  void end();

 private:
  FolderTurn turn_;
  QStringList told_;
};

// Removes the copies in `folder` that saves left behind: files of the copy pattern, regular
// files of the user's own that no running save holds, and settles the old bytes of saves
// written in place that were cut short (in_place_write.h), telling the user of those it
// leaves. Nothing when another save has the folder's turn. The number removed (old bytes
// put back, or no longer needed, count as one each).
int removeStaleSaveCopies(const QString& folder);

// Removes the copies that the saves of earlier runs noted and never ended, with any other
// stale copies of their folders, and the notes: the start of the program does this. A folder
// where another save has the turn is left for a later start or save. The number of copies
// removed.
int removeStaleSaveCopiesOfEarlierRuns();

// For the units that keep a save's files beside its target: the name of such a file, "."
// and `targetName` (cut short, never inside a character, so that the whole takes no more
// bytes than a name may), `mark` and `suffix`; six random letters or digits; a note of the
// file in the program's temporary folder, which the next start finds (its path, or empty when
// it cannot be written), and its removal.
QString hiddenSaveName(const QString& targetName, const QString& mark, const QString& suffix);
QString randomSaveSuffix();
// A name of a save's copy of `targetName` (above), its six letters or digits random: a file of
// it that no save holds is removed by the next sweep of its folder.
QString saveCopyName(const QString& targetName);
QString noteSaveFile(const QString& path);
void dropSaveNote(const QString& note);

// Test seam: called at each step of a save's copy with the copy's path: made (empty),
// written (before it is flushed), put in place (before its note is dropped), flushed (after
// the flush, before the last look at the target) and looked at (after that look, just
// before the rename).
// A save written in place (see above) is also called when part of the new bytes are in the
// file (Overwriting) and when all of them are, flushed (Overwritten), with the path of the old
// bytes kept. A save that takes its folder's turn is called with the folder's path when it
// must wait for it (Waiting), and when it has it and sweeps the folder (Sweeping).
enum class SaveCopyStep { Created, Written, Replaced, Flushed, Looked, Overwriting, Overwritten, Sweeping, Waiting };
void setSaveCopyStepHook(std::function<void(SaveCopyStep, const QString&)> hook);

}  // namespace platform
