#pragma once
// File operations of the shell kind: copy, move and rename of files and folders, delete to
// the program's recycle folder or for good, and the few file facts the program asks for.
//
// No operation ever replaces an existing file or folder: a clash is a refusal (false) and
// the caller decides on a new name. Paths are used whole, however long. Symbolic links are
// copied and moved as links, never followed. Failures leave the source untouched and remove
// whatever partial copy was made; `error`, when given, receives a readable reason.
//
// A file or folder copied -- or moved to another file system -- keeps what `cp -a` and `mv`
// keep: its owner and group where the process may give them, its permission bits, ACL (a
// folder's default ACL too), extended attributes and times; the copy is never more open than
// the file, whatever the umask, and where its new place cannot hold the file's access as it
// was it gets permission bits that grant nobody more (copied_attributes.h). What could not be
// kept goes to `notKept`, when given, each "name (reason)" (led by the copy's path for a
// copied folder and every entry inside it): the caller tells the user. On the window's thread
// a file another program holds with a lease is never waited for: its copy fails at once, the
// file said to be busy (open_file.h).

#include <QString>
#include <QStringList>

struct stat;

namespace platform::fileops {

// Copies a file or a whole folder to `target`, which must not exist.
bool copy(const QString& source, const QString& target, QString* error = nullptr, QStringList* notKept = nullptr);

// Moves a file or folder to `target`, which must not exist: a rename within one file
// system, a copy followed by removing the source across file systems.
bool move(const QString& source, const QString& target, QString* error = nullptr, QStringList* notKept = nullptr);

// The move across file systems: copies, then removes the source. When the source cannot be
// removed completely the copy stays and the call reports failure.
bool moveByCopy(const QString& source, const QString& target, QString* error = nullptr,
                QStringList* notKept = nullptr);

// Renames within one file system; `target` must not exist.
bool rename(const QString& source, const QString& target, QString* error = nullptr);

// Deletes a file, a link or a whole folder for good (links are removed, not followed).
bool removeForGood(const QString& path, QString* error = nullptr);

// Moves a file or folder into `recycleFolder` (created when missing) under its own name, or
// "name(n).ext" with the first free n when that is taken. Returns the new path, or an empty
// text on failure. A recycle folder on another file system takes a copy (move): what it could
// not keep goes to `notKept`, as for move.
QString moveToRecycle(const QString& path, const QString& recycleFolder, QString* error = nullptr,
                      QStringList* notKept = nullptr);

// The first free name for `fileName` in `folder`: the name itself, else "stem(n).ext".
QString freeNameIn(const QString& folder, const QString& fileName);

// Bytes available to the user on the file system that holds `path` (or, when it does not
// exist yet, its nearest existing parent folder); -1 when unknown.
qint64 freeSpace(const QString& path);

// True when the user may not write to `path` (or it does not exist).
bool isReadOnly(const QString& path);
// True for a dot-name.
bool isHidden(const QString& path);

// Last modification in milliseconds since the epoch (64-bit); -1 when the entry is missing.
qint64 modificationStamp(const QString& path);
// The same from the status of an open file.
qint64 modificationStamp(const struct ::stat& status);
bool setModificationStamp(const QString& path, qint64 msecsSinceEpoch);

}  // namespace platform::fileops
