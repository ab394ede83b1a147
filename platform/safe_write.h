#pragma once
// Replaces a file's contents without ever leaving it half written: the new contents go
// to a temporary copy beside the original (see save_copies.h), every short write is a
// failure, and only a complete, flushed copy is renamed over the original. The new file
// gets everything the original carries besides its bytes -- its owner and group where the
// process may set them, its permissions, ACL and other extended attributes
// (kept_attributes.h) -- before it takes the original's place, and is never more open than
// the original on the way; a copy that cannot be made as closed as the original (its ACL
// not kept) does not replace it. A copy that cannot be given the original's owner and group,
// or whose file system hides what the original carries, is written into the original where it
// stands instead, its old bytes kept safe meanwhile (save_copies.h). The original is never deleted first; on any failure it
// stays byte for byte as it was. A target that is a
// symbolic link, or a chain of them, keeps every link: the file at the chain's end is
// replaced, and the copy is made beside that file (see link_chain.h); links that loop or
// lead to nothing are refused, and nothing is made or changed. Saves take turns in a folder
// (save_copies.h): the first save into a folder in a run removes the copies that saves cut
// short left there, and a save of a file that a cut-short save left part-written puts its old
// bytes back before it reads it, or is refused when they are another user's. A rewrite of a file
// from its own contents (openForRewrite) looks at that file last after the copy is flushed,
// just before the rename, and once more after it: another program's change is either seen
// and the file left as it is, or, when it slipped in after that last look, reported
// (otherWriteSlippedIn), never lost in a save that seems clean.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/file_snapshot.h"

namespace platform {

class SaveCopy;

// What the user must hear of a save through a copy that went through, though not wholly as
// the file was; nothing when clean().
struct SaveNotes {
  // Another program wrote to the file read while it was replaced (SafeWriter::slipString).
  QString otherWrite;
  // The extended attributes of the file that the new file could not be given, each
  // "name (reason)": the file lost them.
  QStringList attributesNotKept;
  // How many other names (hard links) the file had: they keep its old contents, as the new
  // file takes this name only.
  qint64 otherNames = 0;
  bool clean() const { return otherWrite.isEmpty() && attributesNotKept.isEmpty() && otherNames == 0; }
};

class SafeWriter {
 public:
  explicit SafeWriter(const QString& target);
  ~SafeWriter();  // discards the temporary file unless committed
  SafeWriter(const SafeWriter&) = delete;
  SafeWriter& operator=(const SafeWriter&) = delete;

  bool open();
  // For new contents made from the file's own (a new tag before its audio): open() and the
  // file it replaces opened for reading, both at the end of the chain of links, followed
  // once. The old contents are read from original() alone, never through the name again;
  // commit() then replaces that file only, and fails, changing nothing, when the file was
  // changed after this open, another file was put in its place, or the name no longer
  // leads to it. A target that does not exist is refused.
  bool openForRewrite();
  // The file replaced, open for reading (openForRewrite); nullptr otherwise.
  QIODevice* original() { return original_ >= 0 ? &originalDevice_ : nullptr; }
  int originalHandle() const { return original_; }
  // commit() failed because the file opened by openForRewrite is no longer the one to
  // replace, or no longer as it was (errorString says which).
  bool originalChanged() const { return originalChanged_; }
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
  // Copies `size` bytes from `source` at its current position; a short read fails.
  bool copyFrom(QIODevice& source, qint64 size);
  // Renames the finished copy over the target. False (and the original untouched) on failure.
  // The file read (openForRewrite) is looked at last after the copy is flushed, just before
  // the rename: changed since its opening, or open for writing in another program then, it
  // is left as it is (originalChanged). It is looked at once more after the rename, through
  // the handle it was read by: see otherWriteSlippedIn.
  bool commit();
  // commit() went through, but another program wrote to the file read while it was saved
  // (after the last look), or still had it open for writing when it was replaced: what that
  // program wrote went into the file that was replaced and is not in the saved one. The
  // caller must tell the user; slipString() says which of the two it was.
  bool otherWriteSlippedIn() const { return !slip_.isEmpty(); }
  QString slipString() const { return slip_; }
  // After a commit that went through: what the caller must tell the user of it (SaveNotes).
  SaveNotes notes() const;
  void cancel();
  // After a commit: the new file as it was written (its first `head` and last `tail` bytes
  // in the digest), for a later write that must find it so.
  FileSnapshot written(qint64 head, qint64 tail) const;

  bool failed() const { return failed_; }
  QString errorString() const { return error_; }

 private:
  bool fail(const QString& why);
  // Why the file openForRewrite opened is no longer the one to replace; empty when it is.
  // Keeps what it found of the file's bytes for the look after the rename (lastSeen_).
  QString whyOriginalChanged();
  // After the rename: why the file read, now replaced, is not as the last look found it
  // (another program wrote to it, or has it open for writing); empty when it is.
  QString whyReplacedChanged() const;
  void closeHandles();

  QString target_;
  QString replaced_;  // the file the copy replaces: the target, or the end of its chain of links
  std::unique_ptr<SaveCopy> copy_;
  int original_ = -1;  // the file replaced, open for reading (openForRewrite)
  FileState originalState_;  // the file read, as its opening found it
  // Its first and last bytes, where its state cannot vouch for them (it was changed just
  // before its opening): as its opening found them, and as the last look before the rename
  // found them.
  std::optional<QByteArray> originalEnds_;
  std::optional<QByteArray> lastSeenEnds_;
  bool looked_ = false;  // the last look before the rename found the file as it was
  QString slip_;
  QStringList notKept_;
  qint64 otherNames_ = 0;
  QFile originalDevice_;
  int written_ = -1;  // the new file, after a commit
  bool originalChanged_ = false;
  QString error_;
  bool failed_ = false;
};

// As safeWriteFile, for files the program keeps for itself (caches, temporary pages) in
// folders where someone else may have placed a symbolic link under the file's name: the
// new file replaces the directory entry itself, so a link there is replaced, never
// followed (the safe-write primitive would write the link's target). The new file is
// private to the user (0600).
bool safeReplaceFile(const QString& target, const QByteArray& data, QString* error = nullptr);

// Flushes the folder that holds `file`, so a rename into it survives a power cut.
// False when the folder cannot be opened or flushed.
bool syncParentFolder(const QString& file);

// Writes `data` as the whole new contents of `target`, safely. Returns false on failure.
// `notes`, when given, receives what the user must hear of a write that went through (the
// attributes not kept, the file's other names): a writer of a file the user chose tells it
// (save_notes_text.h).
bool safeWriteFile(const QString& target, const QByteArray& data, QString* error = nullptr,
                   SaveNotes* notes = nullptr);

}  // namespace platform
