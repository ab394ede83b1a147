#include "core/PlaylistEntryOrder.h"

#include <algorithm>
#include <cstdint>

namespace playlist_order {

namespace {

// A gap that had to be widened is widened until its entries stand at least this far apart,
// so that the next entries put there find room again without widening.
constexpr qint64 kSpread = qint64(1) << 12;

// The bounds of a stretch: the keys of the entries around it that stay, or none.
struct TBounds {
  qint64 Low = kNoKey, High = kNoKey;
  bool Holds(qint64 Key) const {
    return Key != kNoKey && Key >= kLowest && Key <= kHighest && (Low == kNoKey || Key > Low) &&
           (High == kNoKey || Key < High);
  }
};

// Marks the entries of the longest strictly increasing sequence of keys within the bounds
// (patience sorting, n log n; a list mostly in order costs one comparison per entry).
std::vector<char> LongestInOrder(const std::vector<qint64>& Keys, const TBounds& Bounds) {
  constexpr size_t kNone = SIZE_MAX;
  const size_t n = Keys.size();
  std::vector<qint64> tails;   // tails[k]: the smallest last key of an increasing run of k + 1 keys
  std::vector<size_t> tailAt;  // where that key stands
  std::vector<size_t> before(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    const qint64 key = Keys[i];
    if (!Bounds.Holds(key)) continue;
    const size_t length = !tails.empty() && key > tails.back()
                              ? tails.size()
                              : size_t(std::lower_bound(tails.begin(), tails.end(), key) - tails.begin());
    if (length == tails.size()) {
      tails.push_back(key);
      tailAt.push_back(i);
    } else {
      tails[length] = key;
      tailAt[length] = i;
    }
    before[i] = length > 0 ? tailAt[length - 1] : kNone;
  }
  std::vector<char> kept(n, 0);
  for (size_t i = tails.empty() ? kNone : tailAt.back(); i != kNone; i = before[i]) kept[i] = 1;
  return kept;
}

// The keys of Stored between the bounds; none when they leave too little room.
std::optional<std::vector<qint64>> Place(const std::vector<qint64>& Stored, const TBounds& Bounds) {
  const qsizetype n = qsizetype(Stored.size());
  std::vector<qint64> keys(Stored);
  std::vector<char> placed = LongestInOrder(Stored, Bounds);  // the key at that place is final
  qsizetype s = 0;
  while (s < n) {
    if (placed[size_t(s)]) {
      ++s;
      continue;
    }
    // The stretch [s, e) needs keys between its neighbours' keys; everything before s is
    // final, and the entry at e (if any) keeps its key.
    qsizetype e = s + 1;
    while (e < n && !placed[size_t(e)]) ++e;
    bool widened = false, leftNext = true;
    for (;;) {
      // The neighbours outside the stretch: kept entries, or the bounds beyond the list.
      const bool hasLow = s > 0 || Bounds.Low != kNoKey, hasHigh = e < n || Bounds.High != kNoKey;
      const __int128 count = e - s;
      __int128 low = 0, high = (count + 1) * kStride;  // a whole list given keys afresh
      if (hasLow) low = s > 0 ? keys[size_t(s - 1)] : Bounds.Low;
      if (hasHigh) high = e < n ? keys[size_t(e)] : Bounds.High;
      if (hasLow && !hasHigh) high = std::min<__int128>(low + (count + 1) * kStride, __int128(kHighest) + 1);
      if (hasHigh && !hasLow) low = std::max<__int128>(high - (count + 1) * kStride, __int128(kLowest) - 1);
      const __int128 room = high - low;
      // Nothing left to widen over: the bounds must do, as tight as they are.
      const bool whole = s == 0 && e == n;
      if ((!hasLow && !hasHigh) || room >= (count + 1) * (widened ? kSpread : 1) || whole) {
        if (room < count + 1) return std::nullopt;
        for (qsizetype k = 0; k < e - s; ++k) {
          keys[size_t(s + k)] = qint64(low + room * (k + 1) / (count + 1));
          placed[size_t(s + k)] = 1;
        }
        break;
      }
      // No room: the stretch takes in a neighbour on one side, then on the other.
      widened = true;
      if ((leftNext && s > 0) || e == n) {
        --s;
      } else {
        ++e;
        while (e < n && !placed[size_t(e)]) ++e;
      }
      leftNext = !leftNext;
    }
    s = e;
  }
  return keys;
}

}  // namespace

std::vector<qint64> PlaceEntries(const std::vector<qint64>& Stored) { return *Place(Stored, {}); }

std::optional<std::vector<qint64>> PlaceBetween(const std::vector<qint64>& Stored, qint64 Low, qint64 High) {
  return Place(Stored, {Low, High});
}

}  // namespace playlist_order
