#pragma once
// The columns every file list can show: their captions, the text of a cell and the key a
// column sorts by. Lists name their columns by caption in the settings, so the caption is
// the column's identity here too. Nothing here draws: the list model asks for texts and
// keys, and the view shows them.

#include <QString>
#include <QStringList>

#include "core/KZRNodeData.h"

// Which list a row belongs to changes some cells: the playlist list marks entries without
// data, the library list has mix rows.
enum class TKZRListKind { Plain, Playlist, Library };

enum class TKZRSortKey { None, Text, Number };

struct TKZRRowContext {
  bool Marked = false;  // a playlist entry without data: most cells read "N/A"
  bool MixRow = false;  // a library row standing for a mix record
};

TKZRRowContext KZRRowContext(const TKZRNodeData& Data, TKZRListKind Kind);
// Item types whose sizes, bit rates and tags mean something, and item types that are files.
bool IsCountedItemType(int ItemType);
bool IsFileItemType(int ItemType);

class TKZRColumnDef {
 public:
  int Id = 0;  // the caption's resource number
  QString Caption;
  TKZRSortKey SortKey = TKZRSortKey::None;
  QString (*CellText)(const TKZRNodeData&, const TKZRRowContext&) = nullptr;
  QString (*TextKey)(const TKZRNodeData&) = nullptr;  // for SortKey Text
  qint64 (*NumberKey)(const TKZRNodeData&) = nullptr;  // for SortKey Number
};

// The column with this caption (compared exactly); nullptr for an unknown caption.
const TKZRColumnDef* FindColumnDef(const QString& Caption);
// Every caption, in resource order.
QStringList AllColumnCaptions();

// The channel-mode text of a stream of that kind (0 MPEG, 1 Musepack, 2 Ogg Vorbis).
QString ChannelModeText(int FileKind, int ChannelMode);
// "-", "Bad", ... "Awesome"; above 5 "Awesome".
QString RatingCellText(int Rating);
