#pragma once
// Stored playlists: one TPlaylistEx per row of the playlists table, owning its items in
// play order. Each item is a row of the playlist store as well (core/PlaylistEntryStore),
// which writes only what changed: the playlist notes its changes for it (see "What changed"
// below), so that a change of one item in a long playlist costs what one item costs.
// The playlists row's Contents text holds the same items as one line each, "%s|%d" with
// the file name and its length in seconds; an item's Index is its line number when read.
// Beside it the row's Titles text holds the items' titles, one line per line of Contents
// (empty for an item without one), or nothing at all when no item has a title.

#include <QByteArray>
#include <climits>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TPlaylistItemEx {
 public:
  QString FileName;  // full path of the audio file
  qint32 Index = 0;  // position tag; equals the position in the list after every renumbering
  qint32 Length = 0; // whole seconds, as known when added or last re-read
  // The title a playlist file gave the entry when it was imported; empty when none. It
  // serves exports where the file itself cannot be read, also after a restart: it is
  // stored with the playlist (StoredTitle).
  QString Title;
  // The entry's row in the playlist store; 0 while it has none. A copy of the item (a
  // reorder copies items into their new places) names the same row.
  qint64 EntryID = 0;
};

// A title as a playlist stores it: on one line (its line breaks become blanks).
QString StoredTitle(const QString& title);

// Splits one Contents line into file name and length. The length is the text after the
// last "|", so a file name that itself holds "|" (legal on this platform) survives a
// round trip; a line without "|" has an empty name and is read whole as the length.
// A length that is not a decimal integer reads as 0.
void ParsePlaylistLine(const QString& line, QString& fileName, qint32& length);

class TPlaylistEx {
 public:
  // Gives a file's length in whole seconds; the audio-file reader stands behind it
  // (clear, light stream-information load, song length).
  using SongLengthReader = std::function<qint64(const QString& fileName)>;

  qint32 ID = 0;
  QString DisplayName;
  QString Comment;
  qint32 CreateDate = 0;  // yyyymmdd
  QString PictureFile;
  qint32 TotalLength = 0;  // seconds, as last computed by UpdateTotalLength

  // `lines` is the Contents text already split into lines.
  void LoadFromStrings(const QStringList& lines);
  // `lines` is the Titles text already split into lines: line n is the title of item n.
  void LoadTitles(const QStringList& lines);
  // Writes the Contents text of all items at the device's current position.
  bool SaveToStream(QIODevice& stream) const;
  // Which items a stored text holds; all of them when unset.
  using ItemFilter = std::function<bool(const TPlaylistItemEx& item)>;
  QByteArray ContentsText(const ItemFilter& keep = {}) const;
  // The Titles text of the same items: empty when none of them has a title. A title is
  // kept on one line (its line breaks become blanks).
  QByteArray TitlesText(const ItemFilter& keep = {}) const;
  // The same into Text, whose room is used again (a long playlist's text is written often).
  void ContentsText(QByteArray& Text, const ItemFilter& keep = {}) const;
  void TitlesText(QByteArray& Text, const ItemFilter& keep = {}) const;

  int GetCount() const { return static_cast<int>(items_.size()); }
  TPlaylistItemEx* GetItem(int position) const;  // nullptr when out of range

  // Adding and loading keep every name in its clean form (CleanPlaylistPath): a name
  // with "." or ".." steps, also one stored that way before, names the file as other lists do.
  void Add(const QString& fileName, qint32 length, const QString& title = QString());
  // The file is not tested for existence; callers that need it test first.
  void AddFromFile(const QString& fileName, const SongLengthReader& reader, const QString& title = QString());
  TPlaylistItemEx* AddNew();
  // Appends an item as the playlist store read it (its name stored clean already): not
  // touched, it is no change.
  TPlaylistItemEx* AddStored(const QString& fileName, qint32 length, const QString& title);

  TPlaylistItemEx* FindByIndex(qint32 index) const;
  void SetItem(int position, const TPlaylistItemEx& source);
  // A new order of the items from From on: the item at From + i is the one that stood at
  // Sources[i], for every i, Sources naming each of those places once. The items themselves
  // move, each with its row (EntryID) and its Index set to its new place. False, with nothing
  // changed, when Sources is no such order.
  bool Reorder(int From, const std::vector<int>& Sources);
  void DeleteByIndex(qint32 index);
  // Removes and frees every item `remove` accepts, in one pass; the others keep their Index
  // values until the next renumbering. The number removed.
  int RemoveIf(const ItemFilter& remove);
  // Removes and frees the items at these positions (ascending, each once); the work is that
  // of the items from the first one on.
  void RemoveAt(const std::vector<int>& positions);
  // Sets every item's Index to its position; returns the new position of the item that
  // carried `oldIndex`, -1 when none did. Only the items that an insertion, a removal or
  // SetItem may have put out of step are visited.
  int Renumber(qint32 oldIndex);

  // The sum of the items' lengths, stored in TotalLength; it costs what the items changed
  // since the store last took the playlist cost, not what the playlist holds.
  qint32 UpdateTotalLength();
  qint32 GetTotalLength() { return UpdateTotalLength(); }

  // ---- What changed since the playlist store last took the playlist
  // An item added (AddNew, Add, AddFromFile) or overwritten (SetItem) is touched: until the
  // store takes the changes, its fields may be written freely. A caller about to write the
  // FileName, Length or Title of an item that may not be touched says so first.
  void ChangingItem(TPlaylistItemEx* item);
  const std::unordered_set<TPlaylistItemEx*>& Touched() const { return touched_; }
  // The rows (EntryIDs) that items gave up since, by being removed or overwritten.
  const std::vector<qint64>& Released() const { return released_; }
  // Most of the items took new places (Reorder): the store compares every entry rather than
  // look at the touched ones alone. The items moved are not noted one by one then.
  bool Reordered() const { return reordered_; }
  // The store wrote what changed (or read the playlist): nothing is touched any more.
  void ChangesTaken();
  // Rows the store numbered for the while (negative EntryIDs) take their real ids, in the
  // items and in what was given up.
  void ResolveEntryIDs(const std::function<qint64(qint64 Provisional)>& Real);

 private:
  // Marks the item touched; its length is counted from it while it is.
  void touch(TPlaylistItemEx* item);
  // The item leaves the playlist: what it held is given up.
  void leaving(TPlaylistItemEx* item);

  std::vector<std::unique_ptr<TPlaylistItemEx>> items_;
  std::unordered_set<TPlaylistItemEx*> touched_;
  std::vector<qint64> released_;
  bool reordered_ = false;
  qint64 untouchedLength_ = 0;  // the sum of the lengths of the items not touched
  // Out of step since the last renumbering: every item from shiftedFrom_ on (an insertion
  // or removal there), and the items SetItem wrote at setPositions_.
  int shiftedFrom_ = INT_MAX;
  std::vector<int> setPositions_;
};
