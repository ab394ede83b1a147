// Ordering keys of stored playlist entries: the entries already in order keep their keys,
// every other entry gets one in its gap, the keys always increase along the list, and a
// gap without room is widened over a few neighbours only, also when entries keep being put
// into the same place; a stretch of a list placed between two keys that stay gets keys
// between them, or is told the gap is too narrow.
#include <gtest/gtest.h>

#include <random>

#include "core/PlaylistEntryOrder.h"

namespace {

using namespace playlist_order;

::testing::AssertionResult Increasing(const std::vector<qint64>& Keys) {
  for (size_t i = 0; i < Keys.size(); ++i) {
    if (Keys[i] < kLowest || Keys[i] > kHighest) return ::testing::AssertionFailure() << "key " << i << " out of bounds";
    if (i > 0 && Keys[i] <= Keys[i - 1]) return ::testing::AssertionFailure() << "key " << i << " not above the one before";
  }
  return ::testing::AssertionSuccess();
}

int Changed(const std::vector<qint64>& Before, const std::vector<qint64>& After) {
  int changed = 0;
  for (size_t i = 0; i < Before.size(); ++i) changed += Before[i] != After[i];
  return changed;
}

TEST(PlaylistEntryOrder, EntriesInOrderKeepTheirKeysAndTheOthersFitBetween) {
  const qint64 S = kStride;
  const struct {
    const char* what;
    std::vector<qint64> stored;
    int changed;
  } cases[] = {
      {"nothing stored", {kNoKey, kNoKey, kNoKey}, 3},
      {"nothing to do", {S, 2 * S, 3 * S}, 0},
      {"one added at the end", {S, 2 * S, kNoKey}, 1},
      {"one added at the front", {kNoKey, S, 2 * S}, 1},
      {"one added between", {S, kNoKey, 2 * S}, 1},
      {"the last moved to the front", {4 * S, S, 2 * S, 3 * S}, 1},
      {"the first moved to the end", {2 * S, 3 * S, 4 * S, S}, 1},
      {"two neighbours swapped", {S, 3 * S, 2 * S, 4 * S}, 1},
      {"reversed", {4 * S, 3 * S, 2 * S, S}, 3},
      {"one key held twice", {S, S, 2 * S}, 1},
      {"a key beyond the bounds", {S, kHighest + 1}, 1},
      {"no room between neighbours: one neighbour moves along", {5, kNoKey, 6}, 2},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<qint64> keys = PlaceEntries(c.stored);
    ASSERT_EQ(keys.size(), c.stored.size());
    EXPECT_TRUE(Increasing(keys));
    EXPECT_EQ(Changed(c.stored, keys), c.changed);
  }
  EXPECT_EQ(PlaceEntries({kNoKey, kNoKey}), (std::vector<qint64>{FreshKey(0), FreshKey(1)}));
}

// Random edits of a list as the playlist view makes them, one at a time: an entry added
// or moved changes one key (a crowded gap, rarely, a few more), one removed none.
TEST(PlaylistEntryOrder, OneEntryEditedChangesAboutOneKey) {
  std::mt19937 random(7);
  std::vector<qint64> keys = PlaceEntries(std::vector<qint64>(2000, kNoKey));
  int changed = 0, placing = 0;  // placing: the edits that give an entry a new place
  const int edits = 3000;
  for (int e = 0; e < edits; ++e) {
    std::vector<qint64> stored = keys;
    const auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n)(random); };
    switch (e % 3) {
      case 0:
        stored.insert(stored.begin() + ptrdiff_t(at(stored.size())), kNoKey);
        ++placing;
        break;
      case 1:
        stored.erase(stored.begin() + ptrdiff_t(at(stored.size() - 1)));
        break;
      default: {
        const size_t from = at(stored.size() - 1);
        const qint64 key = stored[from];
        stored.erase(stored.begin() + ptrdiff_t(from));
        stored.insert(stored.begin() + ptrdiff_t(at(stored.size())), key);
        ++placing;
      }
    }
    keys = PlaceEntries(stored);
    ASSERT_TRUE(Increasing(keys)) << "edit " << e;
    changed += Changed(stored, keys);
  }
  EXPECT_LE(changed, placing * 11 / 10) << "keys changed by " << placing << " entries added or moved";
}

// Entry after entry put into the same place: the gap there keeps being halved until it is
// widened over its neighbours; the keys changed in all stay a small multiple of the entries
// put there.
TEST(PlaylistEntryOrder, EntriesPutIntoOnePlaceAgainAndAgainWidenItRarely) {
  std::vector<qint64> keys = PlaceEntries(std::vector<qint64>(100, kNoKey));
  int changed = 0;
  const int puts = 2000;
  for (int e = 0; e < puts; ++e) {
    std::vector<qint64> stored = keys;
    stored.insert(stored.begin() + 50, kNoKey);  // always right after the same entry
    keys = PlaceEntries(stored);
    ASSERT_TRUE(Increasing(keys)) << "put " << e;
    changed += Changed(stored, keys);
  }
  EXPECT_LE(changed, puts * 2) << "keys changed by " << puts << " entries put into one place";
}

// A stretch between two entries whose keys stay: only keys between them are kept, the
// others fit between; a gap narrower than the stretch is refused (the caller then takes in
// a neighbour); an open end is no bound.
TEST(PlaylistEntryOrder, AStretchBetweenTwoKeysStaysBetweenThem) {
  const qint64 S = kStride;
  const struct {
    const char* what;
    std::vector<qint64> stored;
    qint64 low, high;
    int changed;  // -1: refused
  } cases[] = {
      {"in order inside", {3 * S, 4 * S}, 2 * S, 5 * S, 0},
      {"one new between", {kNoKey}, 2 * S, 3 * S, 1},
      {"a key below the low one", {S, 4 * S}, 2 * S, 5 * S, 1},
      {"a key above the high one", {3 * S, 6 * S}, 2 * S, 5 * S, 1},
      {"swapped", {4 * S, 3 * S}, 2 * S, 5 * S, 1},
      {"at the start of the list", {kNoKey, kNoKey}, kNoKey, S, 2},
      {"at the end of the list", {kNoKey}, S, kNoKey, 1},
      {"a gap of two for one", {kNoKey}, 10, 12, 1},
      {"a gap of one for one", {kNoKey}, 10, 11, -1},
      {"a gap of three for three", {kNoKey, kNoKey, kNoKey}, 10, 13, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::vector<qint64>> keys = PlaceBetween(c.stored, c.low, c.high);
    if (c.changed < 0) {
      EXPECT_FALSE(keys.has_value());
      continue;
    }
    ASSERT_TRUE(keys.has_value());
    std::vector<qint64> around = *keys;
    if (c.low != kNoKey) around.insert(around.begin(), c.low);
    if (c.high != kNoKey) around.push_back(c.high);
    EXPECT_TRUE(Increasing(around));
    EXPECT_EQ(Changed(c.stored, *keys), c.changed);
  }
}

}  // namespace
