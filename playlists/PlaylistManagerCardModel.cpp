/*
 * Holds the cards of the playlist manager as a flat list, each known by its playlist's ID and
 * filled from the database module on demand. Reload creates cards with only an ID, and Sort then
 * fills them all, because it compares their fields. A change reported by the module empties the
 * card through RefreshCard and sorts again with the last key and direction. Pictures are loaded
 * separately, when the decoration role is first asked for.
 */
#include "playlists/PlaylistManagerCardModel.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include "core/PictureThumbnail.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "tags/DateClass.h"
#include "tags/LibraryHelpers.h"

TPlaylistManagerCardModel::TPlaylistManagerCardModel(QObject* Owner)
    : QAbstractListModel(Owner), dateText_([](int Date) { return TDateClass::System().DateIntToText(Date); }) {}

void TPlaylistManagerCardModel::SetModule(TStandardDatabaseDataModule* Module) {
  if (Module == module_) return;
  // Drops the link to the former module, so its changes no longer reach these cards. The cards
  // themselves stand until Reload.
  disconnect(changed_);
  module_ = Module;
  if (module_)
    changed_ = connect(module_, &TStandardDatabaseDataModule::PlaylistChanged, this, [this](qint32 ID) {
      // The card takes its place in the order again: what it is sorted by may have changed.
      if (RefreshCard(ID)) Sort(sortKey_, descending_);
    });
}

void TPlaylistManagerCardModel::Reload() {
  beginResetModel();
  cards_.clear();
  const int count = module_ ? module_->GetPlaylistCount() : 0;
  cards_.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    TPlaylistCard card;
    card.ID = module_->GetPlaylist(i)->ID;
    cards_.push_back(card);
  }
  endResetModel();
  // Sorted only after the reset has ended, since Sort sends layout signals of its own.
  Sort(sortKey_, descending_);
}

// Replaces the card with an empty one, which drops its texts and its loaded picture together; they
// are read again when next asked for. The row keeps its place, so the caller sorts if the order
// matters. False when no card has the ID.
bool TPlaylistManagerCardModel::RefreshCard(qint32 ID) {
  const int row = RowOf(ID);
  if (row < 0) return false;
  TPlaylistCard fresh;
  fresh.ID = ID;
  cards_[size_t(row)] = fresh;
  const QModelIndex index = this->index(row);
  emit dataChanged(index, index);
  return true;
}

// The card goes to the end whatever the sort order, and takes its sorted place at the next Sort.
int TPlaylistManagerCardModel::AppendCard(qint32 ID) {
  const int row = int(cards_.size());
  beginInsertRows({}, row, row);
  TPlaylistCard card;
  card.ID = ID;
  cards_.push_back(card);
  endInsertRows();
  return row;
}

void TPlaylistManagerCardModel::RemoveCard(int Row) {
  if (Row < 0 || Row >= int(cards_.size())) return;
  beginRemoveRows({}, Row, Row);
  cards_.erase(cards_.begin() + Row);
  endRemoveRows();
}

int TPlaylistManagerCardModel::RowOf(qint32 ID) const {
  for (size_t i = 0; i < cards_.size(); ++i)
    if (cards_[i].ID == ID) return int(i);
  return -1;
}

qint32 TPlaylistManagerCardModel::IDAt(int Row) const {
  return Row >= 0 && Row < int(cards_.size()) ? cards_[size_t(Row)].ID : -1;
}

// Fills the card on first access, even though the method is const. The pointer is into cards_, so
// don't keep it across a call that adds, removes or sorts cards.
const TPlaylistCard* TPlaylistManagerCardModel::Card(int Row) const {
  if (Row < 0 || Row >= int(cards_.size())) return nullptr;
  TPlaylistCard& card = cards_[size_t(Row)];
  if (!card.Filled) Fill(card);
  return &card;
}

int TPlaylistManagerCardModel::DefaultID() const { return module_ ? module_->DefaultPlaylistID : -1; }

void TPlaylistManagerCardModel::Fill(TPlaylistCard& Card) const {
  // Marked before the lookup, so a card whose playlist isn't found stays blank and isn't looked up
  // again until RefreshCard replaces it.
  Card.Filled = true;
  TPlaylistEx* playlist = module_ ? module_->FindPlaylist(Card.ID) : nullptr;
  if (!playlist) return;
  Card.Name = playlist->DisplayName;
  Card.Comment = playlist->Comment;
  Card.TrackCount = playlist->GetCount();
  Card.LengthSeconds = playlist->UpdateTotalLength();
  Card.LengthText = SecondsToTimeText(Card.LengthSeconds, true);
  Card.CreateDate = playlist->CreateDate;
  Card.CreatedText = dateText_ ? dateText_(playlist->CreateDate) : QString::number(playlist->CreateDate);
  Card.PictureFile = playlist->PictureFile;
}

void TPlaylistManagerCardModel::LoadPicture(TPlaylistCard& Card) const {
  // Loaded and scaled once per card; a picture that cannot be read leaves the card
  // without one (the grey square).
  Card.PictureLoaded = true;
  Card.Picture = QImage();
  if (Card.PictureFile.isEmpty() || !QFileInfo(Card.PictureFile).isFile()) return;
  QImageReader reader(Card.PictureFile);
  // The format is taken from the file's bytes, so a PNG named .jpg still loads.
  reader.setDecideFormatFromContent(true);
  const QImage source = reader.read();
  if (!source.isNull()) Card.Picture = ScaleGraphicToBitmap(source, PictureSize);
}

// Sorting

QString TPlaylistManagerCardModel::SortKeyCaption(TSortKey Key) {
  switch (Key) {
    case skLength: return QStringLiteral("Length");
    case skCount: return QStringLiteral("Number of items");
    case skCreationDate: return QStringLiteral("Creation date");
    case skName: break;
  }
  return QStringLiteral("Name");
}

void TPlaylistManagerCardModel::Sort(TSortKey Key, bool Descending) {
  sortKey_ = Key;
  descending_ = Descending;
  for (TPlaylistCard& card : cards_)
    if (!card.Filled) Fill(card);
  // The shown row is remembered by ID, because its number may belong to another card after the
  // sort.
  const qint32 shownID = IDAt(shownRow_);
  auto compare = [Key](const TPlaylistCard& a, const TPlaylistCard& b) -> int {
    switch (Key) {
      // Gives -1, 0 or 1: lengths 180 and 240 give -1, so 180 comes first ascending and 240 first
      // descending.
      case skLength: return a.LengthSeconds < b.LengthSeconds ? -1 : a.LengthSeconds > b.LengthSeconds;
      case skCount: return a.TrackCount < b.TrackCount ? -1 : a.TrackCount > b.TrackCount;
      case skCreationDate: return a.CreateDate < b.CreateDate ? -1 : a.CreateDate > b.CreateDate;
      case skName: break;
    }
    return QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
  };
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<qint32> beforeIDs;
  // The IDs must be taken before the sort, while the persistent indexes' rows still match their
  // cards.
  for (const QModelIndex& index : before) beforeIDs.push_back(IDAt(index.row()));
  std::stable_sort(cards_.begin(), cards_.end(), [&](const TPlaylistCard& a, const TPlaylistCard& b) {
    const int order = compare(a, b);
    // Descending tests for greater instead of reversing the result, so cards that compare equal
    // keep their present order in both directions.
    return Descending ? order > 0 : order < 0;
  });
  QModelIndexList after;
  // Built in the order of before, as changePersistentIndexList pairs the two lists by position.
  for (qint32 id : beforeIDs) after << index(RowOf(id));
  changePersistentIndexList(before, after);
  shownRow_ = RowOf(shownID);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The list

int TPlaylistManagerCardModel::rowCount(const QModelIndex& Parent) const {
  // A card has no children, so a valid parent has no rows.
  return Parent.isValid() ? 0 : int(cards_.size());
}

QVariant TPlaylistManagerCardModel::data(const QModelIndex& Index, int Role) const {
  const TPlaylistCard* card = Card(Index.row());
  if (!card) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return card->Name;
    case Qt::DecorationRole: {
      auto& mutableCard = cards_[size_t(Index.row())];
      if (!mutableCard.PictureLoaded) LoadPicture(mutableCard);
      return mutableCard.Picture;
    }
    default:
      return {};
  }
}

