// Renders per second of the now-playing renderer: an MP3 with a 300 KB cover picture
// through the shipped minimalistic template. The goal is under 100 ms per render.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "oquin/DocRenderUnit.h"
#include "tags/MP3Object.h"

namespace {

// Builds the song inside dir, so it lasts only as long as the caller's QTemporaryDir, and returns
// its path.
QString fixture(const QTemporaryDir& dir) {
  const QString song = dir.filePath(QStringLiteral("cover.mp3"));
  QFile::copy(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/sound/tone.mp3"), song);
  const QString picture = dir.filePath(QStringLiteral("cover.jpg"));
  QFile out(picture);
  out.open(QIODevice::WriteOnly);
  QByteArray bytes(300 * 1024, '\0');
  // Only the two-byte JPEG start marker is real; the rest is a repeating pattern (i = 2 gives 262
  // & 0xFF = 6), so the picture cannot be decoded.
  bytes[0] = char(0xFF), bytes[1] = char(0xD8);
  for (qsizetype i = 2; i < bytes.size(); ++i) bytes[i] = char((i * 131) & 0xFF);
  out.write(bytes);
  // Closing flushes the bytes, so the file is complete before its path goes to SetPicture.
  out.close();
  TMP3Object tags(true);
  tags.LoadFromFile(song);
  tags.SetTitle(QStringLiteral("A title"));
  tags.SetArtist(QStringLiteral("An artist"));
  tags.SetPictureCount(1);
  tags.SetPicture(0, QStringLiteral("Front"), 3, QStringLiteral(".jpg"), picture);
  tags.SaveFile(song, false, true, false);
  return song;
}

void BM_RenderWithCover(benchmark::State& state) {
  QTemporaryDir dir;
  // Made once, before the loop, so writing the song and its tags is not timed.
  const QString song = fixture(dir);
  const QString shipped = QStringLiteral(VANTOR_SOURCE_DIR "/share/plugins/oquin/");
  const QString work = dir.filePath(QStringLiteral("work/"));
  for (auto _ : state) {
    // A new renderer each pass: its construction counts in the measured time along with Render.
    TDocRender r(song, QStringLiteral("ISO-8859-1"), QStringLiteral(VANTOR_SOURCE_DIR "/share/plugins/"),
                 shipped + QStringLiteral("lang/eng.xml"), work,
                 shipped + QStringLiteral("templates/minimalistic/oquin_index.xml"));
    const QString page = r.Render(work, QStringLiteral("vt2plk40"));
    // An empty page ends the run after this pass, with the renderer's own message.
    if (page.isEmpty()) state.SkipWithError(qPrintable(r.LastError));
    benchmark::DoNotOptimize(page);
  }
  // kIsRate divides the count by the measured seconds: 50 passes in 2 s show as 25.
  state.counters["renders/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderWithCover)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
