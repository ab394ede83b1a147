// Quick-loads every audio file of a folder, as the folder scan does, and reports files per
// second, after one untimed pass (warm-up), with the machine load.
//
//   quick_load_bench --make-folder DIR [COUNT]   fills DIR with COUNT (default 2000) MP3 files
//                                                with ID3v2 tags and front covers
//   VANTOR_BENCH_FOLDER=DIR quick_load_bench     runs the benchmark over DIR
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "tags/MP3Object.h"
#include "bench/bench_load.h"

namespace {

// Looks only in the folder itself, not in folders below it, and keeps whatever order the file
// system gives. A folder that is missing or holds no match yields an empty list, which main
// answers with exit code 2.
QStringList audioFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {"*.mp3", "*.mp2", "*.mpc", "*.mp+", "*.ogg"}, QDir::Files);
  while (it.hasNext()) files << it.next();
  return files;
}

// A fresh object for each file, so nothing carries over from one load to the next. Handing the
// title to DoNotOptimize keeps the compiler from dropping work whose result is otherwise unused.
void quickLoadAll(const QStringList& files, qint64& loaded) {
  for (const QString& file : files) {
    TMP3Object obj;
    obj.QuickLoadFromFile(file);
    benchmark::DoNotOptimize(obj.GetUnifiedTitle());
    ++loaded;
  }
}

void BM_QuickLoadFolder(benchmark::State& state, const QStringList& files) {
  qint64 loaded = 0;
  quickLoadAll(files, loaded);  // warm-up: the files in the page cache, the code warm
  // The warm-up raised the count too; without this reset the rate would include files that were
  // loaded outside the timed loop. With 2000 files and 3 iterations the count ends at 6000.
  loaded = 0;
  for (auto _ : state) quickLoadAll(files, loaded);
  state.SetItemsProcessed(loaded);
  state.counters["files/s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
}

// Returns 1 at the first step that fails, leaving what was written so far; the helper files
// tag.ID32 and cover.png are removed only after the last track.
int makeFolder(const QString& folder, int count) {
  QDir().mkpath(folder);
  const QString cover = QDir(folder).filePath("cover.png");
  QImage image(300, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  // A new QImage holds uninitialised pixels; the gradient covers all of them before the lines are
  // drawn.
  painter.fillRect(image.rect(), QLinearGradient(0, 0, 300, 300));
  for (int i = 0; i < 300; i += 7) painter.drawLine(0, i, 300, 300 - i);
  painter.end();
  if (!image.save(cover, "PNG")) return 1;

  const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg1_l3.mp3");
  const QString cache = QDir(folder).filePath("tag.ID32");
  for (int i = 0; i < count; ++i) {
    // Five digits padded with zeros: 7 gives track00007.mp3.
    const QString target = QDir(folder).filePath(QStringLiteral("track%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    // QFile::copy refuses to overwrite, so a second run over the same folder would fail without
    // this.
    QFile::remove(target);
    if (!QFile::copy(source, target)) return 1;
    // The copy takes over the source's permissions; a read-only source would otherwise give a
    // track that the tag cannot be written to.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    TMP3Object tag(true);
    tag.SetTitle(QStringLiteral("Title %1").arg(i));
    tag.SetArtist(QStringLiteral("Artist %1").arg(i % 50));
    // 50 divides 200, so each album keeps one artist: tracks 53 and 253 are both Album 53 by
    // Artist 3.
    tag.SetAlbum(QStringLiteral("Album %1").arg(i % 200));
    tag.SetTrackNumber(i % 20 + 1);
    tag.SetGenre(QStringLiteral("Rock"));
    tag.SetCommentByDescription(QStringLiteral("eng"), QString(), QStringLiteral("Comment"));
    tag.SetPictureCount(1);
    if (!tag.SetPicture(0, QStringLiteral("Front"), 3, QStringLiteral("png"), cover)) return 1;
    if (!tag.SaveID32(cache)) return 1;
    TMP3Object commit;
    if (!commit.WriteLargerCachedTag(target, cache, -1, commit.GetTagSizeOfFile(cache), 2048)) return 1;
  }
  QFile::remove(cache);
  QFile::remove(cover);
  std::printf("%d files written to %s\n", count, qPrintable(folder));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Handled before Google Benchmark sees the arguments. Without DIR the option falls through to
  // the benchmark path below.
  if (argc >= 3 && QByteArray(argv[1]) == "--make-folder")
    return makeFolder(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 2000);

  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  const QStringList files = folder.isEmpty() ? QStringList() : audioFiles(folder);
  if (files.isEmpty()) {
    std::fprintf(stderr, "Set VANTOR_BENCH_FOLDER to a folder of audio files (see --make-folder).\n");
    return 2;
  }
  benchmark::RegisterBenchmark("QuickLoadFolder", BM_QuickLoadFolder, files)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  return 0;
}
