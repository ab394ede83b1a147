#pragma once
// File and folder helpers of the program: drive readiness, a file's date, the data folder
// and the folder operation that the folder tree's copy and move commands use.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// True when the root of a mounted medium lists at least one entry. `Drive` is the mount
// point or the device path of the medium; an unmounted or empty medium gives false.
bool IsDriveReady(const QString& Drive);

// The file's last-write time; an invalid QDateTime when the file does not exist.
QDateTime GetFileDateTime(const QString& FileName);

// The data folder (the value "Data" under Preferences\Paths, written by the installation)
// with a trailing "/". When the key is missing or holds no folder, the error is shown and
// the result is empty: there is no data folder to fall back on, and a caller must not go
// on with a relative path in its place.
std::optional<QString> GetDataFolder();

// Copies, moves, renames or deletes (into the program's recycle folder) the folder Source.
// Operation is "COPY", "MOVE", "RENAME" or "DELETE" in any letter case. Copy and move put
// Source into Target when Target is an existing folder, else make Target the copy; rename
// gives Source the full path Target. An existing entry is never replaced: with
// RenameOnCollision the new entry gets the first free name "name(n)", without it the
// operation is refused. Nothing is asked or shown (NoConfirmation, Silent and
// SimpleProgress change nothing, as no question ever arises). Returns true on success and
// never raises. Made, when given, receives the full path of the copy, the moved folder or
// the renamed one. NotKept, when given, receives what the new files of a copy, or of a move
// (or delete) to another file system, could not keep of the files, each led by its path, for
// the caller to tell.
bool ShellFolderOperation(const QString& Operation, bool RenameOnCollision, bool NoConfirmation, bool Silent,
                          bool SimpleProgress, const QString& Source, const QString& Target, QString* Made = nullptr,
                          QStringList* NotKept = nullptr);
