#pragma once
// The rows of the playlist manager: one card per stored playlist of the standard data
// module (which owns the playlists). A card's texts are taken from its playlist when the
// row is first asked for; its picture is loaded and scaled once and then kept. The model
// sorts the cards by one key in either direction.

#include <QAbstractListModel>
#include <QImage>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TStandardDatabaseDataModule;
class TPlaylistEx;

struct TPlaylistCard {
  qint32 ID = -1;
  bool Filled = false;  // texts taken from the playlist
  QString Name;
  QString Comment;
  int TrackCount = 0;
  qint32 LengthSeconds = 0;
  QString LengthText;  // "hh:mm:ss"
  qint32 CreateDate = 0;
  QString CreatedText;
  QString PictureFile;
  bool PictureLoaded = false;  // the picture was tried (once)
  QImage Picture;              // at most 64 pixels on the longer side; null for none
};

class TPlaylistManagerCardModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int PictureSize = 64;
  static constexpr int DefaultRowHeight = 68;
  enum TSortKey { skName, skLength, skCount, skCreationDate };

  explicit TPlaylistManagerCardModel(QObject* Owner = nullptr);

  // The cards follow the module's playlists: every change of a playlist (from any view or
  // command) refreshes its card, which then takes its place in the order.
  void SetModule(TStandardDatabaseDataModule* Module);
  // Date texts are written by this function (the user's short date format by default).
  void SetDateText(std::function<QString(int yyyymmdd)> DateText) { dateText_ = std::move(DateText); }

  // One card per playlist of the module, in the module's order, then sorted by the key.
  void Reload();
  // Takes the card of that playlist from the playlist again (texts and picture); false
  // when no card has the id.
  bool RefreshCard(qint32 ID);
  // Appends a card for a playlist the module has just created; its row.
  int AppendCard(qint32 ID);
  void RemoveCard(int Row);

  int RowOf(qint32 ID) const;
  qint32 IDAt(int Row) const;
  // The card of a row, filled when it was not yet.
  const TPlaylistCard* Card(int Row) const;
  int DefaultID() const;

  // Sorting: the cards are ordered by the key in the direction; equal cards keep their
  // order. Names, length texts and date texts would sort wrongly; the key's value is used.
  void Sort(TSortKey Key, bool Descending);
  TSortKey SortKey() const { return sortKey_; }
  bool SortDescending() const { return descending_; }
  static QString SortKeyCaption(TSortKey Key);  // "Name", "Length", "Number of items", "Creation date"

  // The row whose playlist the view shows (kept through sorting): drops onto it are
  // refused, as its own rows would be added to it once more.
  void SetShownRow(int Row) { shownRow_ = Row; }
  int ShownRow() const { return shownRow_; }
  bool CanDropOn(int Row) const { return Row >= 0 && Row < rowCount() && Row != shownRow_; }

  int rowCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;

 private:
  void Fill(TPlaylistCard& Card) const;
  void LoadPicture(TPlaylistCard& Card) const;

  TStandardDatabaseDataModule* module_ = nullptr;
  QMetaObject::Connection changed_;
  std::function<QString(int)> dateText_;
  mutable std::vector<TPlaylistCard> cards_;
  TSortKey sortKey_ = skName;
  bool descending_ = false;
  int shownRow_ = -1;
};
