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

// Playlist becomes Entries, in their order.
void ReplaceEntries(TPlaylistEx& Playlist, const std::vector<const TPlaylistItemEx*>& Entries) {
  std::vector<TPlaylistItemEx> merged;
  merged.reserve(Entries.size());
  for (const TPlaylistItemEx* entry : Entries) merged.push_back(*entry);
  Playlist.RemoveIf([](const TPlaylistItemEx&) { return true; });
  for (const TPlaylistItemEx& item : merged) Playlist.Add(item.FileName, item.Length, item.Title);
  Playlist.Renumber(-1);
  Playlist.UpdateTotalLength();
}

// Without the texts' base: the texts as they stand, with every entry of the rows beyond
// what they hold of its name after the entry it followed in the rows.
void KeepBesideTheTexts(TPlaylistEx& Playlist, const TPlaylistEx& Texts) {
  const QHash<QString, int> inTexts = NameCounts(Texts);
  std::vector<std::vector<const TPlaylistItemEx*>> after(size_t(Texts.GetCount()) + 1);
  QHash<QString, std::vector<int>> placesOf;  // where each name stands in the texts
  for (int i = 0; i < Texts.GetCount(); ++i) placesOf[Texts.GetItem(i)->FileName].push_back(i);
  QHash<QString, int> seen;
  int anchor = -1;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    const TPlaylistItemEx* row = Playlist.GetItem(i);
    const int occurrence = seen[row->FileName]++;
    if (occurrence < inTexts.value(row->FileName)) {
      anchor = placesOf[row->FileName][size_t(occurrence)];
      continue;
    }
    after[size_t(anchor + 1)].push_back(row);
  }
  std::vector<const TPlaylistItemEx*> merged;
  merged.reserve(size_t(Texts.GetCount() + Playlist.GetCount()));
  for (int i = 0; i <= Texts.GetCount(); ++i) {
    if (i > 0) merged.push_back(Texts.GetItem(i - 1));
    for (const TPlaylistItemEx* row : after[size_t(i)]) merged.push_back(row);
  }
  ReplaceEntries(Playlist, merged);
}

// Marks the entries of the longest strictly increasing run of Values (not necessarily
// side by side): those the other side left in their order.
std::vector<char> LongestRunInOrder(const std::vector<int>& Values) {
  const size_t n = Values.size();
  std::vector<int> tails;
  std::vector<size_t> tailAt, before(n, SIZE_MAX);
  for (size_t i = 0; i < n; ++i) {
    const size_t length = size_t(std::lower_bound(tails.begin(), tails.end(), Values[i]) - tails.begin());
    if (length == tails.size()) {
      tails.push_back(Values[i]);
      tailAt.push_back(i);
    } else {
      tails[length] = Values[i];
      tailAt[length] = i;
    }
    before[i] = length > 0 ? tailAt[length - 1] : SIZE_MAX;
  }
  std::vector<char> kept(n, 0);
  for (size_t i = tails.empty() ? SIZE_MAX : tailAt.back(); i != SIZE_MAX; i = before[i]) kept[i] = 1;
  return kept;
}

bool SameLengthAndTitle(const TPlaylistItemEx& A, const TPlaylistItemEx& B) {
  return A.Length == B.Length && A.Title == B.Title;
}

}  // namespace

void KeepWhatTheTextsNeverSaw(TPlaylistEx& Playlist, const TPlaylistEx& Texts, const TPlaylistEx* Base) {
  if (!Base) {
    KeepBesideTheTexts(Playlist, Texts);
    return;
  }
  // Every entry of the base by its place there; an entry of the texts or the rows is the
  // base's entry of its name and occurrence, or one added since.
  QHash<QString, std::vector<int>> basePlaces;
  for (int i = 0; i < Base->GetCount(); ++i) basePlaces[Base->GetItem(i)->FileName].push_back(i);
  const auto placesIn = [&basePlaces](const TPlaylistEx& Side) {
    std::vector<int> places(size_t(Side.GetCount()), -1);  // -1: added since the base
    QHash<QString, int> seen;
    for (int i = 0; i < Side.GetCount(); ++i) {
      const QString& name = Side.GetItem(i)->FileName;
      const int occurrence = seen[name]++;
      const auto found = basePlaces.constFind(name);
      if (found != basePlaces.constEnd() && size_t(occurrence) < found->size()) places[size_t(i)] = (*found)[size_t(occurrence)];
    }
    return places;
  };
  const std::vector<int> inTexts = placesIn(Texts), inRows = placesIn(Playlist);
  const size_t baseCount = size_t(Base->GetCount());
  std::vector<const TPlaylistItemEx*> textsItem(baseCount, nullptr), rowsItem(baseCount, nullptr);
  for (size_t i = 0; i < inTexts.size(); ++i)
    if (inTexts[i] >= 0) textsItem[size_t(inTexts[i])] = Texts.GetItem(int(i));
  for (size_t i = 0; i < inRows.size(); ++i)
    if (inRows[i] >= 0) rowsItem[size_t(inRows[i])] = Playlist.GetItem(int(i));

  // The entries both sides kept; of them, those the texts put in another order than the
  // base's were moved by the other program (the fewest that explain its order).
  std::vector<int> keptOrder;  // base places, in the texts' order
  for (const int place : inTexts)
    if (place >= 0 && rowsItem[size_t(place)]) keptOrder.push_back(place);
  const std::vector<char> inOrder = LongestRunInOrder(keptOrder);
  std::vector<char> moved(baseCount, 0);
  for (size_t i = 0; i < keptOrder.size(); ++i)
    if (!inOrder[i]) moved[size_t(keptOrder[i])] = 1;
  // A kept entry as it is now: the other program's where it changed it, else the rows'.
  const auto now = [&](int Place) {
    const TPlaylistItemEx* texts = textsItem[size_t(Place)];
    return SameLengthAndTitle(*texts, *Base->GetItem(Place)) ? rowsItem[size_t(Place)] : texts;
  };

  // What the other program added or moved goes after the entry before it in the texts that
  // stays where the rows have it (at the front without one), in the texts' order.
  std::vector<std::vector<const TPlaylistItemEx*>> after(baseCount + 1);  // by that entry's base place + 1
  int anchor = -1;
  for (size_t i = 0; i < inTexts.size(); ++i) {
    const int place = inTexts[i];
    if (place < 0) {
      after[size_t(anchor + 1)].push_back(Texts.GetItem(int(i)));
    } else if (rowsItem[size_t(place)]) {
      if (moved[size_t(place)])
        after[size_t(anchor + 1)].push_back(now(place));
      else
        anchor = place;
    }
    // An entry the rows no longer hold stays removed.
  }

  // The rows' order, less what the other program removed or moved; each entry that stays
  // is followed by the entries the rows added right after it, then by what the other
  // program put after it.
  std::vector<const TPlaylistItemEx*> merged;
  merged.reserve(inRows.size() + inTexts.size());
  size_t i = 0;
  for (; i < inRows.size() && inRows[i] < 0; ++i) merged.push_back(Playlist.GetItem(int(i)));
  for (const TPlaylistItemEx* entry : after[0]) merged.push_back(entry);
  while (i < inRows.size()) {
    const int place = inRows[i++];
    const bool stays = textsItem[size_t(place)] && !moved[size_t(place)];
    if (stays) merged.push_back(now(place));
    for (; i < inRows.size() && inRows[i] < 0; ++i) merged.push_back(Playlist.GetItem(int(i)));
    if (stays)
      for (const TPlaylistItemEx* entry : after[size_t(place + 1)]) merged.push_back(entry);
  }
  ReplaceEntries(Playlist, merged);
}
