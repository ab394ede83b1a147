// The filename-to-tag search: every search compiles and matches one expression per
// candidate (99 built-in templates, 130 when whole paths are read), so its time is that of
// the candidates, whatever the name. Reading a folder of files by their names repeats it
// once per file.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/RegVantor.h"
#include "platform/registry.h"
#include "templates/FilenameToTagUnit.h"
#include "bench/qt_benchmark_main.h"

namespace {

// A settings tree whose template folder is a temporary one; no main window.
struct Sandbox {
  QTemporaryDir dir;
  bool ready = false;
  Sandbox() {
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    const QString key = TRegVantor::RootKey() + QStringLiteral("\\Wizards\\FN2T");
    platform::Registry reg;
    ready = reg.createKey(key) && reg.setValue(key, QStringLiteral("Template Path"),
                                               platform::RegValue::string(dir.path() + "/FN2T/"));
  }
};

void BM_FindBestTemplate(benchmark::State& state) {
  Sandbox sandbox;
  if (!sandbox.ready) {
    state.SkipWithError("cannot prepare the settings");
    return;
  }
  const bool fullPath = state.range(0) != 0;
  TFilenameToTag engine(nullptr, fullPath, nullptr);
  engine.SetFileName(fullPath ? QString::fromUtf8("/home/user/Música/Sigur Rós - Ágætis byrjun/03 - Starálfur.ogg")
                              : QString::fromUtf8("03 - Sigur Rós - Starálfur (Live).ogg"));
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindBestTemplate(false));
  state.SetItemsProcessed(state.iterations() * engine.Candidates.size());
}
BENCHMARK(BM_FindBestTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
