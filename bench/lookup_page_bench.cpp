// Reading the look-ups' result pages at sizes from 64 KB up to the download cap (4 MB), in
// the shape of the lyrics site's own pages: one hit after another, each note element left
// open. The time should grow in proportion to the page's size (the counter "per MB" stays
// flat). The lyrics search reads its pages on a thread of Qt's pool and hands the hits to
// the window a few hundred per turn of the event loop, so this time is no longer the
// window's stall; it is how long the list takes to fill. (On a machine where a first touch
// of memory is dear, the largest size also pays for the fresh memory of its token list.)
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "online/GetLyricsThreadUnit.h"
#include "platform/html.h"
#include "platform/http.h"
#include "bench/qt_benchmark_main.h"

namespace {

QString ResultPage(qsizetype Bytes) {
  QString page = QStringLiteral("<html><h1>Search results for <b>rain</b></h1>\n");
  for (int i = 0; page.size() < Bytes - 200; ++i)
    page += QStringLiteral("<a href=\"lyrics/%1.html\">Rain</a> <font class=smallFont>Band %1<br>\n").arg(i);
  return page + QStringLiteral("</html>");
}

void BM_LyricsResultPage(benchmark::State& state) {
  const QString page = ResultPage(state.range(0));
  size_t hits = 0;
  for (auto _ : state) {
    hits = TGetLyricsThread::ResultHits(page).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = double(hits);
  state.counters["per MB"] = benchmark::Counter(double(state.iterations()) * double(page.size()) / (1 << 20),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LyricsResultPage)
    ->RangeMultiplier(4)
    ->Range(64 << 10, platform::HttpRequest::kMaxPageBytes)
    ->Unit(benchmark::kMillisecond);

// The tokenizer alone, on the same pages.
void BM_Tokenize(benchmark::State& state) {
  const QString page = ResultPage(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(platform::html::Tokens(page).size());
}
BENCHMARK(BM_Tokenize)
    ->RangeMultiplier(4)
    ->Range(64 << 10, platform::HttpRequest::kMaxPageBytes)
    ->Unit(benchmark::kMillisecond);

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
