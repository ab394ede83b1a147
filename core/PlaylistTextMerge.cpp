#include "core/PlaylistTextMerge.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "playback/PlaylistClassUnit.h"

namespace {

QHash<QString, int> NameCounts(const TPlaylistEx& Playlist) {
  QHash<QString, int> counts;
  for (int i = 0; i < Playlist.GetCount(); ++i) ++counts[Playlist.GetItem(i)->FileName];
  return counts;
}

}  // namespace

void KeepWhatTheTextsNeverSaw(TPlaylistEx& Playlist, const TPlaylistEx& Texts, const TPlaylistEx* Base) {
  const QHash<QString, int> inRows = NameCounts(Playlist), inTexts = NameCounts(Texts);
  const QHash<QString, int> before = Base ? NameCounts(*Base) : inTexts;

  // The texts' entries, less those removed from the rows since the base (the base held
  // more of them than the rows do now).
  QHash<QString, int> drop;
  if (Base)
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
      drop[it.key()] = std::min(inTexts.value(it.key()), std::max(0, it.value() - inRows.value(it.key())));
  std::vector<const TPlaylistItemEx*> kept;
  QHash<QString, std::vector<int>> placesOf;  // where each name stands among them
  for (int i = 0; i < Texts.GetCount(); ++i) {
    const TPlaylistItemEx* entry = Texts.GetItem(i);
    if (int& left = drop[entry->FileName]; left > 0) {
      --left;
      continue;
    }
    placesOf[entry->FileName].push_back(int(kept.size()));
    kept.push_back(entry);
  }

  // The rows' entries added since the base: of each name, its last occurrences beyond the
  // number the base held. Each goes after the entry it followed in the rows.
  std::vector<std::vector<const TPlaylistItemEx*>> after(kept.size() + 1);
  QHash<QString, int> seen;
  int anchor = -1;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    const TPlaylistItemEx* row = Playlist.GetItem(i);
    const int occurrence = seen[row->FileName]++;
    if (occurrence < before.value(row->FileName)) {
      const std::vector<int>& places = placesOf[row->FileName];
      if (size_t(occurrence) < places.size()) anchor = places[size_t(occurrence)];
      continue;
    }
    after[size_t(anchor + 1)].push_back(row);
  }

  std::vector<TPlaylistItemEx> merged;
  merged.reserve(kept.size() + size_t(Playlist.GetCount()));
  for (size_t i = 0; i <= kept.size(); ++i) {
    if (i > 0) merged.push_back(*kept[i - 1]);
    for (const TPlaylistItemEx* row : after[i]) merged.push_back(*row);
  }
  Playlist.RemoveIf([](const TPlaylistItemEx&) { return true; });
  for (const TPlaylistItemEx& item : merged) Playlist.Add(item.FileName, item.Length, item.Title);
  Playlist.Renumber(-1);
  Playlist.UpdateTotalLength();
}
