// The memory the HTML tokenizer holds at its worst while it reads a hostile page at the
// download cap (4 MB): 35 pages in shapes that make a tokenizer keep far more than the page
// (deep nesting, tags and quotes left unterminated, huge attributes, tiny tokens, many
// references, names never seen before). For each page it prints the peak bytes allocated
// while the page is tokenized, and that peak as a multiple of the page's size; goal: a
// small multiple of the page at every shape. The page's own text is not counted (the
// look-up holds it anyway). Time per page is printed too.
#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/allocation_peak.h"
#include "bench/qt_benchmark_main.h"
#include "online/PageText.h"
#include "platform/html.h"
#include "platform/http.h"

namespace {

constexpr qsizetype kPage = platform::HttpRequest::kMaxPageBytes;

QString Repeat(const QString& unit, qsizetype size = kPage) { return unit.repeated(std::max<qsizetype>(1, size / unit.size())); }
QString Around(const QString& head, QChar fill, const QString& tail) {
  return head + QString(kPage - head.size() - tail.size(), fill) + tail;
}

struct HostilePage {
  const char* name;
  std::function<QString()> make;
};

const std::vector<HostilePage>& Pages() {
  static const std::vector<HostilePage> pages = {
      // Deep nesting: elements opened and never closed.
      {"nest_div", [] { return Repeat(QStringLiteral("<div>")); }},
      {"nest_b", [] { return Repeat(QStringLiteral("<b>")); }},
      {"nest_text", [] { return Repeat(QStringLiteral("<b>x")); }},
      {"nest_table", [] { return Repeat(QStringLiteral("<table><tr><td>")); }},
      {"nest_font_class", [] { return Repeat(QStringLiteral("<font class=smallFont>")); }},
      {"nest_a_href", [] { return Repeat(QStringLiteral("<a href=x>")); }},
      {"close_only", [] { return Repeat(QStringLiteral("</b>")); }},
      // Tags and quotes left unterminated.
      {"open_lt", [] { return Repeat(QStringLiteral("<a")); }},
      {"open_lt_space", [] { return Repeat(QStringLiteral("<a ")); }},
      {"open_end_tag", [] { return Repeat(QStringLiteral("</a")); }},
      {"open_declaration", [] { return Repeat(QStringLiteral("<!")); }},
      {"open_comment", [] { return Repeat(QStringLiteral("x<!--")); }},
      {"lone_lt", [] { return Repeat(QStringLiteral("< ")); }},
      {"open_quote_first", [] { return Around(QStringLiteral("<a href=\""), u'x', QString()); }},
      {"open_quote_last", [] { return Repeat(QStringLiteral("<a href=\"x\">")).left(kPage - 16) + QStringLiteral("<a href=\"x"); }},
      {"open_single_quotes", [] { return Repeat(QStringLiteral("<a b='")); }},
      {"quote_pairs_open_tag", [] { return QStringLiteral("<a ") + Repeat(QStringLiteral("b=\"c\" "), kPage - 3); }},
      // Huge attributes.
      {"huge_quoted_value", [] { return Around(QStringLiteral("<a href=\""), u'x', QStringLiteral("\">t")); }},
      {"huge_bare_value", [] { return Around(QStringLiteral("<a href="), u'x', QStringLiteral(">t")); }},
      {"huge_name", [] { return Around(QStringLiteral("<a "), u'x', QStringLiteral(">t")); }},
      {"huge_tag_name", [] { return Around(QStringLiteral("<a"), u'x', QStringLiteral(">t")); }},
      {"many_bare_attributes", [] { return QStringLiteral("<a") + Repeat(QStringLiteral(" b"), kPage - 3) + u'>'; }},
      {"many_valued_attributes", [] { return QStringLiteral("<a") + Repeat(QStringLiteral(" b=c"), kPage - 3) + u'>'; }},
      {"many_new_attribute_names", [] {
         QString s = QStringLiteral("<a");
         for (int i = 0; s.size() < kPage - 16; ++i) s += QStringLiteral(" n%1").arg(i, 0, 36);
         return s + u'>';
       }},
      {"huge_value_references", [] { return QStringLiteral("<a href=\"") + Repeat(QStringLiteral("&amp;"), kPage - 16) + QStringLiteral("\">"); }},
      // Tiny tokens and texts.
      {"tags_and_chars", [] { return Repeat(QStringLiteral("x<b>")); }},
      {"end_and_chars", [] { return Repeat(QStringLiteral("x</b>")); }},
      {"br_runs", [] { return Repeat(QStringLiteral("<br>")); }},
      {"links", [] { return Repeat(QStringLiteral("<a href=\"l\">A</a>")); }},
      {"new_tag_names", [] {
         QString s;
         for (int i = 0; s.size() < kPage - 16; ++i) s += QStringLiteral("<t%1>").arg(i, 0, 36);
         return s;
       }},
      // References and text.
      {"text_references", [] { return Repeat(QStringLiteral("&amp;")); }},
      {"numeric_references", [] { return Repeat(QStringLiteral("&#x263A;")); }},
      {"broken_references", [] { return Repeat(QStringLiteral("&amp&#")); }},
      {"plain_text", [] { return QString(kPage, u'x'); }},
      {"comments_in_text", [] { return Repeat(QStringLiteral("x<!---->")); }},
  };
  return pages;
}

void BM_TokenizerPeak(benchmark::State& state, const HostilePage* page) {
  const QString text = page->make();
  const double pageBytes = double(text.toUtf8().size());
  std::size_t peak = 0;
  for (auto _ : state) {
    allocation_peak::Reset();
    {
      const TPageText tokens(text);
      benchmark::DoNotOptimize(tokens.Count());
    }
    peak = std::max(peak, allocation_peak::PeakSinceReset());
  }
  state.counters["page MB"] = pageBytes / (1 << 20);
  if (allocation_peak::Counting()) {
    state.counters["peak MB"] = double(peak) / (1 << 20);
    state.counters["x page"] = double(peak) / pageBytes;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (const HostilePage& page : Pages())
    benchmark::RegisterBenchmark((std::string("BM_TokenizerPeak/") + page.name).c_str(), BM_TokenizerPeak, &page)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  if (!allocation_peak::Counting()) std::printf("(allocations are not counted in a sanitizer build)\n");
  return 0;
}
