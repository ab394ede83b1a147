#include "core/PlaylistTextMerge.h"

#include <QHash>
#include <vector>

#include "playback/PlaylistClassUnit.h"

void KeepEntriesTheTextsNeverHeld(TPlaylistEx& Playlist, const TPlaylistEx& Texts) {
  // Where each name stands in the texts, in order; a row takes the first place of its name
  // that no earlier row took.
  QHash<QString, std::vector<int>> places;
  for (int i = 0; i < Texts.GetCount(); ++i) places[Texts.GetItem(i)->FileName].push_back(i);
  QHash<QString, size_t> taken;
  // The rows the texts never held, by the place in the texts after which they go (-1: the
  // front).
  std::vector<std::vector<const TPlaylistItemEx*>> after(size_t(Texts.GetCount()) + 1);
  int anchor = -1;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    const TPlaylistItemEx* row = Playlist.GetItem(i);
    const auto it = places.constFind(row->FileName);
    size_t& next = taken[row->FileName];
    if (it != places.constEnd() && next < it->size()) {
      anchor = (*it)[next++];
      continue;
    }
    after[size_t(anchor + 1)].push_back(row);
  }

  std::vector<TPlaylistItemEx> merged;
  merged.reserve(size_t(Texts.GetCount() + Playlist.GetCount()));
  const auto keep = [&merged](const std::vector<const TPlaylistItemEx*>& rows) {
    for (const TPlaylistItemEx* row : rows) merged.push_back(*row);
  };
  keep(after[0]);
  for (int i = 0; i < Texts.GetCount(); ++i) {
    merged.push_back(*Texts.GetItem(i));
    keep(after[size_t(i) + 1]);
  }
  Playlist.RemoveIf([](const TPlaylistItemEx&) { return true; });
  for (const TPlaylistItemEx& item : merged) Playlist.Add(item.FileName, item.Length, item.Title);
  Playlist.UpdateTotalLength();
}
