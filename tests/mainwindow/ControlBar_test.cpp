// Bands of the control bar keep their stored places, but a place taken on a wider screen
// must not hide a band off the bar's right edge.
#include "mainwindow/ControlBar.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <ostream>

namespace {

struct Placement {
  int barWidth;
  int wantedLeft;
  int expectedLeft;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << "bar " << p.barWidth << ", stored at " << p.wantedLeft << ", expected at " << p.expectedLeft;
}

class ControlBarPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ControlBarPlacement, BandStaysInsideTheBar) {
  const Placement p = GetParam();
  TControlBar bar;
  auto* first = new QPushButton(QStringLiteral("first"));
  auto* player = new QPushButton(QStringLiteral("player"));
  first->setFixedWidth(100);
  player->setFixedWidth(200);
  bar.AddBand(first);
  bar.AddBand(player);
  bar.resize(p.barWidth, 40);
  bar.SetBandPosition(first, {0, 0});
  bar.SetBandPosition(player, {p.wantedLeft, 0});
  EXPECT_EQ(bar.BandPosition(player).x(), p.expectedLeft);
  EXPECT_EQ(bar.BandPosition(first).x(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlBarPlacement,
                         ::testing::Values(Placement{3000, 2349, 2349},  // room enough: where it was stored
                                           Placement{790, 2349, 590},    // pulled in to show whole
                                           Placement{320, 2349, 120},    // never over the band before it
                                           Placement{790, 50, 100}),     // nor overlapping when stored too far left
                         [](const auto& info) {
                           return "Bar" + std::to_string(info.param.barWidth) + "_StoredAt" +
                                  std::to_string(info.param.wantedLeft);
                         });

TEST(ControlBar, WideningTheBarLetsTheBandGoBackToItsPlace) {
  TControlBar bar;
  auto* player = new QPushButton(QStringLiteral("player"));
  player->setFixedWidth(200);
  bar.AddBand(player);
  bar.show();  // a hidden widget gets its resize events only when shown
  bar.resize(500, 40);
  bar.SetBandPosition(player, {1279, 0});
  EXPECT_EQ(bar.BandPosition(player).x(), 300);
  bar.resize(2000, 40);
  EXPECT_EQ(bar.BandPosition(player).x(), 1279);
}

}  // namespace

namespace {

TEST(ControlBar, BandsThatDoNotFitOpenANewRow) {
  TControlBar bar;
  auto* first = new QPushButton(QStringLiteral("first"));
  auto* player = new QPushButton(QStringLiteral("player"));
  first->setFixedSize(300, 30);
  player->setFixedSize(200, 30);
  bar.AddBand(first);
  bar.AddBand(player);
  bar.show();
  bar.resize(400, 60);
  bar.SetBandPosition(first, {0, 0});
  bar.SetBandPosition(player, {2349, 0});
  EXPECT_EQ(bar.BandPosition(player), QPoint(200, 30));  // its own row, as far right as it wanted
  EXPECT_EQ(bar.sizeHint().height(), 60);
  bar.resize(3000, 60);
  EXPECT_EQ(bar.BandPosition(player), QPoint(2349, 0));
}

}  // namespace

namespace {

// Three bands of 300 x 30 ("views", "playlists", "tools") in the bar, which is shown.
QList<QPushButton*> ThreeBands(TControlBar& bar) {
  QList<QPushButton*> bands;
  for (const char* caption : {"views", "playlists", "tools"}) {
    bands << new QPushButton(QLatin1String(caption));
    bands.last()->setFixedSize(300, 30);
    bar.AddBand(bands.last());
  }
  bar.show();
  return bands;
}

// A band that is not shown (the playlists bar's host while a view without that bar is
// shown) leaves no empty row where it stood: the rows below close up under the one above,
// and part again when it shows.
TEST(ControlBar, ABandNotShownLeavesNoEmptyRow) {
  TControlBar bar;
  const QList<QPushButton*> bands = ThreeBands(bar);
  bar.resize(400, 90);
  for (int row = 0; row < bands.size(); ++row) bar.SetBandPosition(bands[row], {0, 30 * row});
  ASSERT_EQ(bar.BandPosition(bands[2]), QPoint(0, 60));
  bands[1]->hide();
  EXPECT_EQ(bar.BandPosition(bands[2]), QPoint(0, 30)) << "an empty row stands where the hidden band was";
  EXPECT_EQ(bar.sizeHint().height(), 60);
  bands[1]->show();
  EXPECT_EQ(bar.BandPosition(bands[1]), QPoint(0, 30));
  EXPECT_EQ(bar.BandPosition(bands[2]), QPoint(0, 60));
}

// What the bar keeps for storing is the place each band was given: neither the row the
// layout opened for want of room nor the place of a band hidden meanwhile.
TEST(ControlBar, TheWantedPlacesStayWhateverTheLayoutDid) {
  TControlBar bar;
  const QList<QPushButton*> bands = ThreeBands(bar);
  bar.resize(700, 90);
  const QList<QPoint> wanted{{0, 0}, {400, 0}, {900, 0}};
  for (int band = 0; band < bands.size(); ++band) bar.SetBandPosition(bands[band], wanted[band]);
  ASSERT_EQ(bar.BandPosition(bands[2]), QPoint(400, 30)) << "the tools band is on a row of its own";
  bands[1]->hide();
  ASSERT_EQ(bar.BandPosition(bands[2]), QPoint(400, 0)) << "the tools band took the hidden band's place";
  for (int band = 0; band < bands.size(); ++band) EXPECT_EQ(bar.WantedBandPosition(bands[band]), wanted[band]);
  bands[1]->show();
  EXPECT_EQ(bar.BandPosition(bands[2]), QPoint(400, 30));
}

}  // namespace
