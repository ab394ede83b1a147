#pragma once
// A media file opened once, for reading and writing, for a save that changes it where it is
// (a tag that keeps its size): every look at the file and every write of the save go through
// this one handle, opened through the file's name (the system follows its links once), so a
// link changed meanwhile cannot lead part of the save to another file. The save checks the
// file against what its load saw (platform::FileSnapshot) through the same handle.
//
// While it is open the file is held against other programs (a write lease, which the system
// grants only when no other process has the file open): another program's open waits until
// the save lets go, so nothing can write between the save's check and its write. A file that
// another process has open already, or holds with a lease (Shared), is not for a write in
// place: its write could fall between the check and the write, so the caller saves through a
// new copy, whose late checks see it -- unless the file has other names (hard links), which a
// copy would leave with the old tag: a file of other names that the other processes only read
// is written in place without holding it. (A lease is seen without asking its holder to let
// go, and never waited for.) Where the system cannot hold the file (a file system whose leases
// do not see every opener, a file of another user) the save goes on in place without holding it.
//
// The save has its folder's turn among the program's saves (platform/save_copies.h) while the
// file is open: what a cut-short save of the file left is put back before it is read, and no
// other save of the program writes into the folder meanwhile. A file that another user's
// cut-short save left part-written is not opened.
//
// And the text of every refusal to use a file that changed after its tag was read.

#include <QFile>
#include <QString>
#include <functional>

#include "platform/file_snapshot.h"
#include "platform/safe_write.h"
#include "platform/save_copies.h"

class TMediaFileInPlace {
 public:
  TMediaFileInPlace() = default;
  ~TMediaFileInPlace();
  TMediaFileInPlace(const TMediaFileInPlace&) = delete;
  TMediaFileInPlace& operator=(const TMediaFileInPlace&) = delete;

  // False, with ErrorString, when Name is no regular file that can be read and written, or
  // the save cannot have its folder's turn.
  bool Open(const QString& Name);
  // Another process had the file open when it was opened here: it is not held.
  bool Shared() const { return Shared_; }
  // How many other names (hard links) the file has besides the one it was opened by.
  qint64 OtherNames() const;
  // For a Shared file: whether the processes that have it open only read it (none has it
  // open for writing now). Asked through a read lease, which this handle, open for writing,
  // would itself refuse: the file is asked through a read-only handle of its own while this
  // one is let go for that moment, then opened again (the same file, whatever its names
  // lead to now) and held if it can be by then. False when it cannot be told, or the file
  // cannot be opened again (then it is closed), and for a file another program holds with a
  // lease: opening it for writing again would ask that program to let go.
  bool OthersOnlyRead();
  // Lets other programs in: closes the file and ends the folder's turn (before any message is
  // shown, so that no other program waits on the user).
  void Close();
  // The file for reading (its position is the device's own).
  QIODevice& Device() { return Device_; }
  int Handle() const { return Handle_; }
  qint64 Size() const { return Device_.size(); }
  // Writes Bytes at Offset (unbuffered); false on any short write.
  bool WriteAt(qint64 Offset, const QByteArray& Bytes);
  // The file as this save leaves it.
  platform::FileSnapshot Snapshot(qint64 Head, qint64 Tail) const {
    return platform::FileSnapshot::of(Handle_, Head, Tail);
  }
  QString ErrorString() const { return Error_; }

 private:
  void CloseFile();

  platform::SaveTurn Turn_;
  int Handle_ = -1;
  QFile Device_;
  QString Error_;
  bool Shared_ = false;
  bool LeasedByAnother_ = false;
};

// Test seam: runs just before each write in place, with the file's handle (the instant after
// the save's check); an empty function takes it away.
void SetInPlaceWriteHook(std::function<void(int Handle)> Hook);

// "The file <name> was changed after its tag was read, so <consequence>. Load the file
// again.": a picture not taken from it, a tag not saved into it.
QString ChangedSinceReadText(const QString& FileName, const QString& Consequence);
// The same for a save that was refused: the file was left as it is.
QString SaveRefusedAsChangedText(const QString& FileName);
// For a save that went through while another program wrote to the file (or had it open for
// writing) in the instant the saved file took its place: that program's change went into
// the file that was replaced and is not in the saved one.
QString SaveOverlappedText(const QString& FileName);
// What the user must hear of a save of FileName through a new copy that went through, though
// not wholly as the file was (platform::SaveNotes): another program's write went into the
// file replaced (SaveOverlappedText), attributes the saved file could not keep, other names
// of the file that keep the old tag. Empty for a clean save.
QString SaveNotesText(const QString& FileName, const platform::SaveNotes& Notes);
// Shows SaveNotesText, when there is one, as one warning.
void WarnSaveNotes(const QString& FileName, const platform::SaveNotes& Notes);
