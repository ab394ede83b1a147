#pragma once
// The list model of the album and artist view: two columns ("Picture", "Description") over
// the view's entries. An entry is made from the list's item when it is first asked for,
// and read from the library only when it is painted (EnsureInitialized) or by the idle
// caching; asking for its size or its text does neither.

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

#include "library/DBEAlbumViewEntries.h"

class TDBEAlbumViewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDBEAlbumViewModel(QObject* Parent = nullptr);

  // Reads an entry on first need.
  std::function<void(TDBPictureItem& Entry)> Initialize;

  void SetEntries(TAlbumEntryList Entries);
  void Clear();
  int Count() const { return list_.Count(); }
  // The entries as the library listed them, before any was read.
  const TAlbumEntryList& Entries() const { return list_; }
  const TDBPictureItem& Entry(int Row) const;
  TDBPictureItem& Entry(int Row);
  // The row's height: the entry's when it has been made, else the default.
  int Height(int Row) const;
  // Reads the entry when it has not been read yet.
  TDBPictureItem& EnsureInitialized(int Row);
  // Forgets what was read of the entry and reads it again.
  void Reinitialize(int Row);
  void RemoveEntry(int Row);

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

 private:
  TAlbumEntryList list_;
  // By row; empty until the row's entry is first asked for.
  mutable std::vector<std::unique_ptr<TDBPictureItem>> entries_;
};
