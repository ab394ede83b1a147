// A file list of 100,000 items: filling it, sorting it both ways, filtering it by first
// letter and selecting all of it or by tag kind, with the list shown in a tree view
// (offscreen), as the explorer shows it. Each operation must stay interactive.
//
//   QT_QPA_PLATFORM=offscreen file_list_bench
#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "core/KZRContainer.h"
#include "bench/bench_load.h"

namespace {

constexpr int kItems = 100000;

class BenchList : public TKZRContainer {
 public:
  using TKZRContainer::TKZRContainer;
  // Does nothing, as the rows here are made in memory and no file is read.
  void AddFile(const QString&) override {}
  void Fill(int count) { Append(MakeNodes(count)); }
  // Hands the nodes over to the model; the caller's vector is spent afterwards.
  void Append(std::vector<std::unique_ptr<TKZRNode>> nodes) { model_->Append(std::move(nodes)); }
  static std::vector<std::unique_ptr<TKZRNode>> MakeNodes(int count) {
    std::vector<std::unique_ptr<TKZRNode>> nodes;
    nodes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
      auto n = std::make_unique<TKZRNode>();
      TKZRNodeData& d = n->Data;
      // 2000 is a multiple of 500, so each album folder lies under one artist: item 1234 goes to
      // Artist 234, Album 1234.
      d.Path = QStringLiteral("/music/Artist %1/Album %2/").arg(i % 500).arg(i % 2000);
      d.FileName = QStringLiteral("%1 Track.mp3").arg(i, 6, 10, QLatin1Char('0'));
      // The first letter cycles through A to Z, giving the letter filter about 3,850 rows per
      // letter. Letter and number together repeat every 6,500 items, so the text sort also meets
      // equal keys.
      d.Artist = d.ArtistSortOrder = QStringLiteral("%1rtist %2").arg(QChar('A' + i % 26)).arg(i % 500);
      d.Title = d.TitleSortOrder = QStringLiteral("Title %1").arg(i);
      d.Album = d.AlbumSortOrder = QStringLiteral("Album %1").arg(i % 2000);
      // Just seven values, 128 to 320, so the number sort works on long runs of ties.
      d.Bitrate = 128 + 32 * (i % 7);
      d.FileSize = 3'000'000 + i;
      d.LengthSeconds = 180 + i % 120;
      d.LengthText = SecondsToText(d.LengthSeconds, false);
      // The values 0 to 7 repeat down the list, which keeps rows of one tag kind from forming a
      // single block.
      d.TagKinds = quint8(i % 8);
      d.Available = d.TagsRead = true;
      nodes.push_back(std::move(n));
    }
    return nodes;
  }
};

// The tree is declared before the list because the list is built with its address; destruction
// runs in reverse, so the list goes while the tree still exists.
struct Shown {
  QTreeView tree;
  BenchList list{nullptr, &tree, QString(), false, false};
  Shown() {
    list.Model()->SetColumns({{"Artist", 0, 120, FindColumnDef("Artist")},
                              {"Title", 0, 120, FindColumnDef("Title")},
                              {"Bitrate", 2, 50, FindColumnDef("Bitrate")},
                              {"Size", 2, 60, FindColumnDef("Size")}});
    // The fixed size limits painting to the rows that fit, however many the list holds.
    tree.resize(800, 600);
    tree.show();
  }
  void paint() {
    // repaint() draws at once, where update() would only queue it; the events then handled include
    // work the view has put off. Called inside the timed loops, this counts the view's share too.
    tree.viewport()->repaint();
    QCoreApplication::processEvents();
  }
};

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Shown s;
    // Painting the empty window here keeps the cost of its first showing out of the measured time.
    s.paint();
    auto nodes = BenchList::MakeNodes(kItems);  // reading the files is the scan benchmark's part
    state.ResumeTiming();
    s.list.Append(std::move(nodes));
    s.paint();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_SortTextBothWays(benchmark::State& state) {
  Shown s;
  s.list.Fill(kItems);
  for (auto _ : state) {
    s.list.SortByColumn(QStringLiteral("Artist"), QStringLiteral("ASC"));
    // Ending in descending order means the next pass's ascending sort starts from reversed rows.
    // One iteration is two sorts and one paint.
    s.list.SortByColumn(QStringLiteral("Artist"), QStringLiteral("DESC"));
    s.paint();
  }
}

void BM_SortNumber(benchmark::State& state) {
  Shown s;
  s.list.Fill(kItems);
  bool up = true;
  for (auto _ : state) {
    s.list.SortByColumn(QStringLiteral("Bitrate"), up ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    // Turning the direction makes every pass reorder the rows instead of sorting an already sorted
    // list, so the figure averages both directions.
    up = !up;
    s.paint();
  }
}

void BM_FilterByLetter(benchmark::State& state) {
  Shown s;
  s.list.Fill(kItems);
  const QString letters[] = {QStringLiteral("B"), QStringLiteral("*")};
  int i = 0;
  for (auto _ : state) {
    // Passes alternate "B", "*", "B" and so on, so the filter changes each time; the figure
    // averages the two.
    s.list.QuickFilter(QStringLiteral("Artist"), letters[i++ % 2]);
    s.paint();
  }
}

void BM_SelectAll(benchmark::State& state) {
  Shown s;
  s.list.Fill(kItems);
  for (auto _ : state) {
    s.list.SelectAll();
    benchmark::DoNotOptimize(s.list.GetSelectedCount());
    // Clearing the selection gives the next pass the same starting point, and its cost is part of
    // the figure.
    s.list.SelectNone();
    s.paint();
  }
}

void BM_SelectByTagKindAndStats(benchmark::State& state) {
  Shown s;
  s.list.Fill(kItems);
  for (auto _ : state) {
    s.list.SelectAllID32();  // every other run of rows: many ranges
    TSelectionStruct stats;
    s.list.GetSelectionStats(stats);
    // Using the total keeps the compiler from discarding the statistics as unused.
    benchmark::DoNotOptimize(stats.TotalSize);
    s.paint();
  }
}

}  // namespace

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextBothWays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectByTagKindAndStats)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed. A platform
  // already set is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  return 0;
}
