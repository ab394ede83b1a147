// The settings store's speed:
// - loading a settings file whose one key holds many values, as a column layout or a value
//   list of a long-used installation may, at growing sizes: the time per value should stay
//   flat (linear loading), not grow with the size of the key;
// - two processes writing settings at the same moment: each waiting writer should get its
//   turn as soon as the other releases the file, so both finish in about the time of
//   their writes together, not after seconds of back-off.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "bench/qt_benchmark_main.h"

namespace {

QByteArray settingsText(int values) {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Many]\n";
  text.reserve(values * 32);
  for (int i = 0; i < values; ++i) text += "\"Value" + QByteArray::number(i) + "\"=dword:0000000a\n";
  return text;
}

void BM_LoadKeyWithManyValues(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  QDir().mkpath(platform::registryFolder());
  const QByteArray text = settingsText(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      // A new file (new inode) makes the accessor read it again.
      QFile::remove(file);
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        state.SkipWithError("cannot write the settings file");
        break;
      }
    }
    state.ResumeTiming();
    platform::Registry reg;
    benchmark::DoNotOptimize(reg.isValid());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadKeyWithManyValues)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_TwoProcessesWritingAtOnce(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  const QString key = QStringLiteral("Software\\Quorvel Design\\Contention");
  if (!platform::Registry().createKey(key)) state.SkipWithError("cannot create the key");
  const int writes = int(state.range(0));
  auto writeAll = [&](const QString& prefix) {
    platform::Registry reg;
    for (int i = 0; i < writes; ++i)
      if (!reg.setValue(key, prefix + QString::number(i), platform::RegValue::dword(quint32(i)))) return false;
    return true;
  };
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(writeAll(QStringLiteral("Child")) ? 0 : 1);
    const bool parentOk = writeAll(QStringLiteral("Parent"));
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!parentOk || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("a writer failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * writes);
}
BENCHMARK(BM_TwoProcessesWritingAtOnce)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
