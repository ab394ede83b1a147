#include "core/PlaylistEntryOrder.h"

#include <algorithm>
#include <cstdint>

namespace playlist_order {

namespace {

// A gap that had to be widened is widened until its entries stand at least this far apart,
// so that the next entries put there find room again without widening.
constexpr qint64 kSpread = qint64(1) << 12;

bool Usable(qint64 Key) { return Key != kNoKey && Key >= kLowest && Key <= kHighest; }

// Marks the entries of the longest strictly increasing sequence of usable keys (patience
// sorting, n log n; a list mostly in order costs one comparison per entry).
std::vector<char> LongestInOrder(const std::vector<qint64>& Keys) {
  constexpr size_t kNone = SIZE_MAX;
  const size_t n = Keys.size();
  std::vector<qint64> tails;   // tails[k]: the smallest last key of an increasing run of k + 1 keys
  std::vector<size_t> tailAt;  // where that key stands
  std::vector<size_t> before(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    const qint64 key = Keys[i];
    if (!Usable(key)) continue;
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

}  // namespace

std::vector<qint64> PlaceEntries(const std::vector<qint64>& Stored) {
  const qsizetype n = qsizetype(Stored.size());
  std::vector<qint64> keys(Stored);
  std::vector<char> placed = LongestInOrder(Stored);  // the key at that place is final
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
      const bool hasLow = s > 0, hasHigh = e < n;
      const __int128 count = e - s;
      __int128 low = 0, high = (count + 1) * kStride;  // a whole list given keys afresh
      if (hasLow && hasHigh) {
        low = keys[size_t(s - 1)];
        high = keys[size_t(e)];
      } else if (hasLow) {
        low = keys[size_t(s - 1)];
        high = std::min<__int128>(low + (count + 1) * kStride, __int128(kHighest) + 1);
      } else if (hasHigh) {
        high = keys[size_t(e)];
        low = std::max<__int128>(high - (count + 1) * kStride, __int128(kLowest) - 1);
      }
      const __int128 room = high - low;
      if ((!hasLow && !hasHigh) || room >= (count + 1) * (widened ? kSpread : 1)) {
        for (qsizetype k = 0; k < e - s; ++k) {
          keys[size_t(s + k)] = qint64(low + room * (k + 1) / (count + 1));
          placed[size_t(s + k)] = 1;
        }
        break;
      }
      // No room: the stretch takes in a neighbour on one side, then on the other.
      widened = true;
      if ((leftNext && hasLow) || !hasHigh) {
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

}  // namespace playlist_order
