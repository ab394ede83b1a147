#include <gtest/gtest.h>

#include "mainwindow/MainFormPlacement.h"
#include "support/case_name.h"
#include "support/qstring_print.h"

namespace {

struct PlacementCase {
  const char* stored;
  TWindowPlacement expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class WindowOptionsParsing : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowOptionsParsing, GivesThePlacementToApply) {
  const TWindowPlacement p = ParseWindowOptions(QString::fromLatin1(GetParam().stored));
  const TWindowPlacement& e = GetParam().expected;
  EXPECT_EQ(p.State, e.State);
  if (!e.AppliesGeometry()) {
    EXPECT_FALSE(p.AppliesGeometry()) << "a maximized window takes nothing but its state";
    return;
  }
  EXPECT_EQ(p.Left, e.Left);
  EXPECT_EQ(p.Top, e.Top);
  EXPECT_EQ(p.Width, e.Width);
  EXPECT_EQ(p.Height, e.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptionsParsing,
    ::testing::Values(
        // Maximized with the frame's usual negative corner: only the state counts.
        PlacementCase{"2|-8|-8|1296|1000", {2, 0, 0, 790, 590}},
        // A negative position wraps to a large unsigned value and falls back to 0.
        PlacementCase{"0|-8|-8|1296|1000", {0, 0, 0, 1296, 1000}},
        // Oversized: the default size.
        PlacementCase{"0|0|0|3000|3000", {0, 0, 0, 790, 590}},
        // The default value, and nothing stored at all.
        PlacementCase{"0|0|0|790|590", {0, 0, 0, 790, 590}}, PlacementCase{"", {0, 0, 0, 790, 590}},
        // 2048 is still plausible, 2049 is not.
        PlacementCase{"0|2049|2048|2048|2049", {0, 0, 2048, 2048, 590}},
        // Fields that are not numbers take their defaults; missing fields too.
        PlacementCase{"x|y|z|w|h", {0, 0, 0, 790, 590}}, PlacementCase{"0|10|20|640", {0, 10, 20, 640, 590}},
        // The last field is the rest of the text.
        PlacementCase{"0|10|20|640|480|5", {0, 10, 20, 640, 590}},
        // Minimized keeps its place and size.
        PlacementCase{"1|100|50|800|600", {1, 100, 50, 800, 600}}),
    [](const auto& info) { return testnames::caseName(info.index, info.param.stored); });

TEST(WindowOptionsFormat, ReadsBackWhatItWrites) {
  const TWindowPlacement p{0, 12, 34, 1024, 700};
  EXPECT_EQ(FormatWindowOptions(p), QStringLiteral("0|12|34|1024|700"));
  EXPECT_EQ(ParseWindowOptions(FormatWindowOptions(p)), p);
}

}  // namespace
