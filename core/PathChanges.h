#pragma once
// One batch of files and folders the program moved, renamed or deleted: each old path with
// the path it has now, or with none when it was deleted. A folder's change concerns
// everything inside it. Every place that holds paths (the library's records, the stored
// playlists, the lists of the views, the quick tag editor) follows a batch through Find.
//
// Paths are kept in their clean form (no "." or ".." steps, no trailing "/"); Find expects
// the clean paths the program's lists hold.

#include <QHash>
#include <QList>
#include <QString>

class TPathChanges {
 public:
  struct TChange {
    QString OldPath;
    QString NewPath;  // empty: deleted
  };

  TPathChanges() = default;
  // One file or folder moved or renamed (NewPath), or deleted (NewPath empty).
  TPathChanges(const QString& OldPath, const QString& NewPath);

  // A later change of the same old path replaces the earlier one.
  void Add(const QString& OldPath, const QString& NewPath = QString());
  bool IsEmpty() const { return NewPaths_.isEmpty(); }
  int Count() const { return int(NewPaths_.size()); }
  // In the order they were added (a replaced change keeps its place).
  QList<TChange> Changes() const;

  // Whether Path, or a folder holding it, is an old path of the batch. NewPath (when given)
  // is then where Path is now: empty when it was deleted.
  bool Find(const QString& Path, QString* NewPath = nullptr) const;

 private:
  QHash<QString, QString> NewPaths_;  // old path -> new path
  QList<QString> Order_;              // the old paths as added
};
