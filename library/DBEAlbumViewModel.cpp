/*
 * Keeps two sequences in step by row: the listed items and, beside them, slots for full entries
 * that stay null until a row is asked for. Entry() makes an entry from its item, and
 * EnsureInitialized() then runs the Initialize callback on it once. Reinitialize() sends a row
 * through that second stage again, while SetEntries() discards every entry made so far.
 */
#include "library/DBEAlbumViewModel.h"

TDBEAlbumViewModel::TDBEAlbumViewModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TDBEAlbumViewModel::SetEntries(TAlbumEntryList Entries) {
  beginResetModel();
  list_ = std::move(Entries);
  entries_.clear();
  entries_.resize(std::size_t(list_.Count()));
  endResetModel();
}

void TDBEAlbumViewModel::Clear() { SetEntries({}); }

const TDBPictureItem& TDBEAlbumViewModel::Entry(int Row) const {
  // The slots are mutable so that a const caller can fill one too; at() throws for a row outside
  // the list.
  std::unique_ptr<TDBPictureItem>& entry = entries_.at(std::size_t(Row));
  if (!entry) entry = std::make_unique<TDBPictureItem>(list_.Entry(Row));
  return *entry;
}

TDBPictureItem& TDBEAlbumViewModel::Entry(int Row) {
  return const_cast<TDBPictureItem&>(std::as_const(*this).Entry(Row));
}

int TDBEAlbumViewModel::Height(int Row) const {
  const std::unique_ptr<TDBPictureItem>& entry = entries_.at(std::size_t(Row));
  return entry ? entry->Height() : TDBPictureItem::DefaultHeight;
}

TDBPictureItem& TDBEAlbumViewModel::EnsureInitialized(int Row) {
  TDBPictureItem& entry = Entry(Row);
  if (!entry.Initialized && Initialize) {
    const int height = entry.Height();
    // Marked first: a failing read is not retried on every paint.
    entry.Initialized = true;
    Initialize(entry);
    // A taller thumbnail changes the row's height: told after the paint that read it.
    if (entry.Height() != height)
      QMetaObject::invokeMethod(
          this,
          [this, Row] {
            // The list may have become shorter while the call was queued, so the row is checked
            // again.
            if (Row < Count()) emit dataChanged(index(Row, 0), index(Row, 1));
          },
          Qt::QueuedConnection);
  }
  return entry;
}

void TDBEAlbumViewModel::Reinitialize(int Row) {
  TDBPictureItem& entry = Entry(Row);
  // EnsureInitialized() skips an entry still marked as read, so the mark goes first. The old
  // picture goes too, or it would stay when the new read finds none.
  entry.Initialized = false;
  entry.Thumbnail = QImage();
  entry.PictureID = -1;
  EnsureInitialized(Row);
  emit dataChanged(index(Row, 0), index(Row, 1));
}

void TDBEAlbumViewModel::RemoveEntry(int Row) {
  if (Row < 0 || Row >= Count()) return;
  beginRemoveRows({}, Row, Row);
  // Order and slots lose the same position, which keeps the later rows matched to their own
  // entries.
  list_.Order.erase(list_.Order.begin() + Row);
  entries_.erase(entries_.begin() + Row);
  endRemoveRows();
}

int TDBEAlbumViewModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Count(); }

int TDBEAlbumViewModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 2; }

QVariant TDBEAlbumViewModel::data(const QModelIndex& Index, int Role) const {
  // The delegate paints; the plain text is the album, for accessibility and searches.
  if (!Index.isValid() || Role != Qt::DisplayRole || Index.column() != 1) return {};
  return list_.Item(Index.row()).Album;
}

QVariant TDBEAlbumViewModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  return Section == 0 ? QStringLiteral("Picture") : QStringLiteral("Description");
}
