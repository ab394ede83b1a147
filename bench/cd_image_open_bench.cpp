// Opening a CD image as the media watcher's poll and the CD tools do (its table of contents),
// and as the player does (to read its samples), for images of 7 MB to 700 MB: the time per
// open should stay flat, as the CD library is given only what it parses (a sheet, an NRG
// image's trailer), never a copy of the image.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <tuple>

#include "platform/cdio_disc.h"
#include "bench/qt_benchmark_main.h"

namespace {

using platform::cdio_detail::CdioDisc;
using platform::cdio_detail::DiscUse;

constexpr qint64 kBytesPerSecond = 44100 * 4;

QByteArray bigEndian(qint64 value, int size) {
  QByteArray bytes;
  for (int i = size - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xff);
  return bytes;
}

// A one-track image of `seconds` of silence (a hole in its file): a cue sheet and its data
// file, a TOC file naming the same data file, and an NRG image. The path of the kind asked.
QString writeImage(const QString& folder, const char* kind, qint64 seconds) {
  const qint64 bytes = seconds * kBytesPerSecond;
  QFile bin(folder + QStringLiteral("/disc.bin"));
  if (!bin.open(QIODevice::WriteOnly) || !bin.resize(bytes)) return {};
  QFile cue(folder + QStringLiteral("/disc.cue")), toc(folder + QStringLiteral("/disc.toc"));
  if (!cue.open(QIODevice::WriteOnly) || !toc.open(QIODevice::WriteOnly)) return {};
  cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  toc.write("CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 00:00:00\n");
  // The NRG image: its sectors, one CUEX table (lead-in, index 0 and 1, lead-out), END!, and
  // the footer pointing at the table.
  const qint64 sectors = bytes / 2352;
  QByteArray cues;
  for (const auto& [track, index, lba] : {std::tuple{0x00, 0, qint64(-150)}, {0x01, 0, -150}, {0x01, 1, 0}, {0xAA, 1, sectors}})
    cues += QByteArray(1, char(1)) + char(track) + char(index) + char(0) + bigEndian(lba, 4);
  const QByteArray trailer = "CUEX" + bigEndian(cues.size(), 4) + cues + "END!" + bigEndian(0, 4) + "NER5" + bigEndian(bytes, 8);
  QFile nrg(folder + QStringLiteral("/disc.nrg"));
  if (!nrg.open(QIODevice::WriteOnly) || !nrg.seek(bytes) || nrg.write(trailer) != trailer.size()) return {};
  return folder + QStringLiteral("/disc.") + QLatin1String(kind);
}

void Open(benchmark::State& state, const char* kind, DiscUse use) {
  QTemporaryDir dir;
  const QString image = writeImage(dir.path(), kind, state.range(0));
  if (image.isEmpty()) {
    state.SkipWithError("the image cannot be written");
    return;
  }
  for (auto _ : state) {
    const CdioDisc disc(image, use);
    if (!disc.isOpen()) {
      state.SkipWithError(disc.Error.toLocal8Bit().constData());
      return;
    }
  }
  state.counters["image MB"] = double(state.range(0) * kBytesPerSecond) / 1e6;
}

void TableOfContents(benchmark::State& state, const char* kind) { Open(state, kind, DiscUse::TableOfContents); }
void Samples(benchmark::State& state, const char* kind) { Open(state, kind, DiscUse::Samples); }

}  // namespace

// 40 seconds (7 MB) to 4000 seconds (706 MB) of samples.
BENCHMARK_CAPTURE(TableOfContents, cue, "cue")->RangeMultiplier(10)->Range(40, 4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TableOfContents, toc, "toc")->RangeMultiplier(10)->Range(40, 4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TableOfContents, nrg, "nrg")->RangeMultiplier(10)->Range(40, 4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Samples, nrg, "nrg")->RangeMultiplier(10)->Range(40, 4000)->Unit(benchmark::kMicrosecond);

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
