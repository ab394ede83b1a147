#pragma once
// Ordering keys of a stored playlist's entries. Every entry row carries a key, and the rows
// read in key order give the playlist's order. The keys leave wide gaps, so an entry added,
// removed or moved changes its own row only: its new place takes a key between the keys of
// its new neighbours, and no other entry is numbered again.

#include <QtGlobal>
#include <limits>
#include <optional>
#include <vector>

namespace playlist_order {

// The key of an entry that has none yet (it is not stored).
constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();
// The distance between neighbours when keys are given afresh.
constexpr qint64 kStride = qint64(1) << 20;
// Keys stay within these bounds (far from the integer's ends, so a distance between two
// keys is always a number).
constexpr qint64 kLowest = -(qint64(1) << 62);
constexpr qint64 kHighest = qint64(1) << 62;

// The key of the entry at Position when a whole list is given keys afresh.
inline qint64 FreshKey(qsizetype Position) { return (qint64(Position) + 1) * kStride; }

// Keys for a list whose entries carry their stored keys (kNoKey for an entry not stored),
// in list order. The result increases strictly along the list. The entries of the longest
// run that is already in key order (not necessarily side by side) keep their keys; every
// other entry gets a key in the gap where it now stands. A gap too narrow for the entries
// put into it is widened over its neighbours, which then get new keys as well.
std::vector<qint64> PlaceEntries(const std::vector<qint64>& Stored);

// The same for a stretch of a list that lies between two entries whose keys stay: Low and
// High (kNoKey for a stretch at the list's start or end). Every key of the result lies
// strictly between them; only keys between them are kept. None when the gap between them
// is too narrow for the stretch: the caller widens the stretch over a neighbour.
std::optional<std::vector<qint64>> PlaceBetween(const std::vector<qint64>& Stored, qint64 Low, qint64 High);

}  // namespace playlist_order
