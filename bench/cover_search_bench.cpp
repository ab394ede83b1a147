// The cover search over a generated cover database of 100,000 entries: the dialog loads
// the file and searches it on every "Search", so both are measured together, and the
// search alone. Goal: under 200 ms for load and search.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "online/CacheCoverListUnit.h"
#include "bench/qt_benchmark_main.h"

namespace {

constexpr int kEntries = 100000;

// Artist and album names built from syllables, so the Soundex codes spread as real ones do.
QString Name(int n, int words) {
  static const char* syllables[] = {"nor", "dic", "ra", "in", "blu", "la", "ke", "mo", "on", "sta",
                                    "tor", "vel", "sun", "dar", "ki", "lo", "ve", "ash", "pe", "ter"};
  QString out;
  for (int w = 0; w < words; ++w) {
    if (w) out += u' ';
    for (int s = 0; s < 3; ++s) {
      out += QString::fromLatin1(syllables[n % 20]);
      n = n / 20 + w * 7 + s * 13 + 1;
    }
    out[out.size() - 6] = out[out.size() - 6].toUpper();
  }
  return out;
}

QString MakeCoverFile(const QString& folder) {
  const QString path = folder + QStringLiteral("/covers.txt");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  QByteArray text;
  for (int i = 0; i < kEntries; ++i) {
    text += Name(i, 2).toUtf8() + "\r\n" + Name(i * 31 + 5, 2).toUtf8() + "\r\n";
    text += "http://covers.example/front/" + QByteArray::number(i) + ".jpg\r\n";
    text += (i % 3 ? "http://covers.example/back/" + QByteArray::number(i) + ".jpg" : QByteArray()) + "\r\n";
  }
  file.write(text);
  return path;
}

struct CoverFile {
  QTemporaryDir dir;
  QString path = MakeCoverFile(dir.path());
};

CoverFile& SharedFile() {
  static CoverFile file;
  return file;
}

void BM_LoadAndSearch(benchmark::State& state) {
  const QString path = SharedFile().path;
  for (auto _ : state) {
    TCacheCoverList list(path);
    list.Search(QStringLiteral("Norvel Dicra"), QStringLiteral("Rain"));
    benchmark::DoNotOptimize(list.GetResemblingCount());
  }
  state.SetLabel("100,000 entries; goal < 200 ms");
}
BENCHMARK(BM_LoadAndSearch)->Unit(benchmark::kMillisecond);

void BM_SearchOnly(benchmark::State& state) {
  TCacheCoverList list(SharedFile().path);
  for (auto _ : state) {
    list.Search(QStringLiteral("Norvel Dicra"), QStringLiteral("Rain"));
    benchmark::DoNotOptimize(list.GetResemblingCount());
  }
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
