// The rename wizard's preview: every file is loaded (ID3v1, ID3v2, stream), its values
// filled and the template expanded, with and without the folder generator. 2,000 tagged
// files in a temporary folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ToolFileList.h"
#include "tags/MP3Object.h"
#include "templates/RenameWizardEngine.h"

namespace {

constexpr int FileCount = 2000;

// Builds the tagged copies the preview reads; ready turns false at the first failed copy or save,
// which also ends the loop.
struct Folder {
  QTemporaryDir dir;
  TToolFileList files;
  bool ready = true;
  Folder() {
    const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/sound/tone.mp3");
    for (int i = 0; i < FileCount && ready; ++i) {
      const QString path = dir.path() + QStringLiteral("/%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
      TMP3Object tag;
      // The two cycles differ in length, so artist and album pair up in 600 ways: file 160 gets
      // Artist 0 with Album 10, file 600 repeats file 0.
      tag.SetArtist(QStringLiteral("Artist %1").arg(i % 40));
      tag.SetTitle(QStringLiteral("Title %1").arg(i));
      tag.SetAlbum(QStringLiteral("Album %1").arg(i % 150));
      // The copy must come first, since the tag is saved into the copied file; a failed copy skips
      // the save.
      ready = QFile::copy(source, path) && tag.SaveID32(path);
      files.Add(path, i);
    }
  }
};

void BM_RenamePreview(benchmark::State& state) {
  // Static, so the files are written once, outside the timed loop, and shared by both arguments
  // and every rerun.
  static Folder folder;
  if (!folder.ready) {
    state.SkipWithError("cannot prepare the files");
    return;
  }
  TRenameTemplate t;
  t.Fields = {{QStringLiteral("Current Track"), {}, QStringLiteral(" - "), {}},
              {QStringLiteral("Artist"), {}, QStringLiteral(" - "), {}},
              {QStringLiteral("Title"), {}, {}, {}}};
  t.Padding = true;
  t.UseFolderGen = state.range(0) != 0;
  t.Levels = {QStringLiteral("Artist"), QStringLiteral("Album")};
  t.DestinationDir = folder.dir.path() + QStringLiteral("/out/");
  for (auto _ : state) benchmark::DoNotOptimize(RenameWizard::BuildPreview(folder.files, t, {}));
  // Counts files rather than previews, so the reported rate is files per second.
  state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_RenamePreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
