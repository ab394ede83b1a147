// Unpacking the zlib data of compressed ID3v2 frames within the budgets the compressed frames
// of one tag share: data that is no whole zlib stream is refused, and a stream that goes on
// past its budget is stopped there and spends it, so that nothing after it is unpacked.
#include <gtest/gtest.h>

#include "tags/id32_compression.h"
#include "tags/id32_error.h"

using namespace id32;

namespace {

// The zlib stream of Data (qCompress less its own size prefix).
QByteArray packed(const QByteArray& Data) { return qCompress(Data).sliced(4); }

TEST(Id32Compression, UnpacksWhatTheStreamHoldsAndTakesItFromTheBudget) {
  const QByteArray text = QByteArray("\0Squeezed subtitle", 18);
  const QByteArray repeated = QByteArray(100000, 'x');
  const struct {
    const char* name;
    QByteArray packed;
    QByteArray data;
    qint64 budget;
  } cases[] = {
      {"a text", packed(text), text, 1000},
      {"nothing", QByteArray::fromHex("789c030000000001"), QByteArray(), 0},
      {"more than one step of room", packed(repeated), repeated, MaxUnpackedTagSize},
      {"exactly the budget", packed(repeated), repeated, repeated.size()},
      {"bytes after the stream's end", packed(text) + "junk", text, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 budget = c.budget;
    EXPECT_EQ(UnpackFrameData(c.packed, budget), c.data);
    EXPECT_EQ(budget, c.budget - c.data.size());
  }
}

TEST(Id32Compression, DataThatIsNoWholeStreamIsRefused) {
  const QByteArray text = QByteArray("\0Squeezed subtitle", 18);
  const QByteArray stream = packed(text);
  const struct {
    const char* name;
    QByteArray packed;
  } cases[] = {
      {"a stream cut short", stream.first(stream.size() - 5)},
      {"no zlib stream", QByteArray("\0Plain text", 11)},
      {"nothing at all", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qint64 budget = 1000;
    EXPECT_THROW(UnpackFrameData(c.packed, budget), EID32);
    EXPECT_GE(budget, 0) << "a damaged stream does not stop the frames after it";
  }
}

// A small stream of zeros that unpacks to more than the budget: stopped there, whether the
// budget is the most any tag gets or a few bytes; the budget is spent, and not even an
// empty stream is unpacked after it.
TEST(Id32Compression, AStreamPastTheBudgetSpendsItWhole) {
  const QByteArray bomb = packed(QByteArray(MaxUnpackedTagSize + 1, '\0'));
  ASSERT_LT(bomb.size(), 100000);
  for (const qint64 start : {MaxUnpackedTagSize, qint64(4096), qint64(0)}) {
    SCOPED_TRACE(start);
    qint64 budget = start;
    EXPECT_THROW(UnpackFrameData(bomb, budget), EID32);
    EXPECT_LT(budget, 0);
    EXPECT_THROW(UnpackFrameData(QByteArray::fromHex("789c030000000001"), budget), EID32);
    EXPECT_LT(budget, 0);
  }
}

// The frames other than texts unpack to the file's size, within bounds; with the texts,
// never more than the most a tag unpacks to.
TEST(Id32Compression, TheDataBudgetIsTheFilesSizeWithinItsBounds) {
  const qint64 most = MaxUnpackedTagSize - TextUnpackBudget;
  EXPECT_EQ(DataUnpackBudgetFor(0), MinDataUnpackBudget);
  EXPECT_EQ(DataUnpackBudgetFor(MinDataUnpackBudget - 1), MinDataUnpackBudget);
  EXPECT_EQ(DataUnpackBudgetFor(5'000'000), 5'000'000);
  EXPECT_EQ(DataUnpackBudgetFor(MaxUnpackedTagSize), most);
  EXPECT_EQ(DataUnpackBudgetFor(qint64(1) << 40), most);
}

}  // namespace
