#pragma once
// The list model of the album and artist view: two columns ("Picture", "Description") over
// the view's entries. An entry is read from the library only when it is painted
// (EnsureInitialized) or by the idle caching; asking for its size never reads it.

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "library/DBEAlbumViewEntries.h"

class TDBEAlbumViewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDBEAlbumViewModel(QObject* Parent = nullptr);

  // Reads an entry on first need.
  std::function<void(TDBPictureItem& Entry)> Initialize;

  void SetEntries(std::vector<TDBPictureItem> Entries);
  void Clear();
  int Count() const { return int(entries_.size()); }
  const TDBPictureItem& Entry(int Row) const { return entries_.at(size_t(Row)); }
  TDBPictureItem& Entry(int Row) { return entries_.at(size_t(Row)); }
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
  std::vector<TDBPictureItem> entries_;
};
