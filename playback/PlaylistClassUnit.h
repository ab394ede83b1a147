#pragma once
// Stored playlists: one TPlaylistEx per row of the playlists table, owning its items in
// play order. Each item is a row of the playlist store as well (core/PlaylistEntryStore).
// The playlists row's Contents text holds the same items as one line each, "%s|%d" with
// the file name and its length in seconds; an item's Index is its line number when read.
// Beside it the row's Titles text holds the items' titles, one line per line of Contents
// (empty for an item without one), or nothing at all when no item has a title.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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

// The lines of one item in the Contents and the Titles texts, as UTF-8 with their CR LF.
QByteArray ContentsLine(const TPlaylistItemEx& item);
QByteArray TitlesLine(const TPlaylistItemEx& item);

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

  int GetCount() const { return static_cast<int>(items_.size()); }
  TPlaylistItemEx* GetItem(int position) const;  // nullptr when out of range

  // Adding and loading keep every name in its clean form (CleanPlaylistPath): a name
  // with "." or ".." steps, also one stored that way before, names the file as other lists do.
  void Add(const QString& fileName, qint32 length, const QString& title = QString());
  // The file is not tested for existence; callers that need it test first.
  void AddFromFile(const QString& fileName, const SongLengthReader& reader, const QString& title = QString());
  TPlaylistItemEx* AddNew();

  TPlaylistItemEx* FindByIndex(qint32 index) const;
  void SetItem(int position, const TPlaylistItemEx& source);
  void DeleteByIndex(qint32 index);
  // Removes and frees every item `remove` accepts, in one pass; the others keep their Index
  // values until the next renumbering. The number removed.
  int RemoveIf(const ItemFilter& remove);
  // Sets every item's Index to its position; returns the new position of the item that
  // carried `oldIndex`, -1 when none did.
  int Renumber(qint32 oldIndex);

  qint32 UpdateTotalLength();
  qint32 GetTotalLength() { return UpdateTotalLength(); }

 private:
  std::vector<std::unique_ptr<TPlaylistItemEx>> items_;
};
