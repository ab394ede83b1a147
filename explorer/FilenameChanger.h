#pragma once
// The file-name changer's work without its window: one plain text operation on each file
// name, then the rename. Every operation works on the name before the extension, so a file
// keeps its extension (and its place in the program's lists). A rename never replaces an
// existing file; a name left without anything before its extension, an empty name, or one
// holding a folder separator is refused.

#include <QString>
#include <QStringList>

struct TFilenameChange {
  enum TOperation { DeleteFirst, DeleteLast, Change, AddBefore, AddAfter };
  TOperation Operation = DeleteLast;
  int Count = 0;        // characters to delete
  QString Original;     // text to change (compared without regard to case)
  QString Replacement;  // its replacement
  QString Added;        // text to add

  // The new name of the file name Old (no folder part): the operation on the part before
  // the extension, then the extension as it was.
  QString Apply(const QString& Old) const;
  // True when the operation has what it needs: a count above 0, both change texts, a
  // text to add.
  bool IsComplete() const;
};

// What a run did: entry i belongs to file i; a failed rename, and a file whose name the
// operation leaves as it is, leave three empty texts.
struct TFilenameChangeResult {
  QStringList NewNames;
  QStringList OldNames;
  QStringList Folders;  // with a trailing "/"
  int Unchanged = 0;    // files whose names the operation did not change (nothing said)
};

// "Unable to rename file\r\r%s\r\rto\r\r%s" with the old and the new full path.
QString UnableToRenameText(const QString& OldPath, const QString& NewPath);

// Renames each of Files by Change; every failure is reported with UnableToRenameText and
// the run goes on. A name Change leaves as it is is no rename and no failure.
TFilenameChangeResult RenameFiles(const QStringList& Files, const TFilenameChange& Change);
