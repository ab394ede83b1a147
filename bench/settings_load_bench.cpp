// The settings store's speed:
// - loading a settings file whose one key holds many values, as a column layout or a value
//   list of a long-used installation may, at growing sizes: the time per value should stay
//   flat (linear loading), not grow with the size of the key;
// - two processes writing settings at the same moment: each waiting writer should get its
//   turn as soon as the other releases the file, so both finish in about the time of
//   their writes together, not after seconds of back-off;
// - a settings file holding one value of several megabytes (4 and 40 MB): loading it, one
//   change written beside it, and a batch of 300 changes (a first start's defaults) written
//   once; each should grow in proportion to the file, a few milliseconds per megabyte;
// - a settings file of many sibling keys (5,000 to 40,000 keys under one key, as another
//   program or an old export may leave): reading its bytes once, beside loading it as
//   settings; the load should cost a small multiple of the read at every size, not grow
//   with the square of the number of keys (goal: 40,000 keys within 0.15 s of CPU); and the
//   same file as the first start after the install step finds it, written just now: read
//   once, as the settled one, with no wait (counters: the time per key and the reads of the
//   file per load);
// - an import that deletes every value of a key of 5,000 to 40,000 values ("Name"=-
//   lines, as a restore of an older export may hold): the time per value should stay flat;
// - vt2-install-settings, run as a user runs it, given a settings file of 64 MB: one just
//   under the limit, read and then refused when the tree would make it larger, and one
//   over it, refused on reading; its CPU time and peak memory (goal: within 1 s of CPU and
//   about twice the file in memory).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <benchmark/benchmark.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_state.h"
#include "platform/registry.h"
#include "platform/steady_read.h"
#include "platform/xdg_folders.h"
#include "bench/qt_benchmark_main.h"

namespace {

QByteArray settingsText(int values) {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Many]\n";
  text.reserve(values * 32);
  for (int i = 0; i < values; ++i) text += "\"Value" + QByteArray::number(i) + "\"=dword:0000000a\n";
  return text;
}

QByteArray largeValueText(qint64 megabytes) {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Large]\n"
                    "\"Value\"=\"";
  const QByteArray chunk = "C:\\\\Music\\\\\\\"Quoted\\\" \xc3\xa9t\xc3\xa9 ";
  text.reserve(megabytes * 1024 * 1024 + 256);
  while (text.size() < megabytes * 1024 * 1024) text += chunk;
  text += "\"\n\n";
  return text;
}

// Writes `text` as a new settings file (a new inode: accessors read it again).
bool writeSettingsFile(const QByteArray& text) {
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  QDir().mkpath(platform::registryFolder());
  QFile::remove(file);
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Writes `text` as the settings file before every pass (a new inode: accessors read it
// again) and times `pass` on it.
template <class Pass>
void timedOnSettingsFile(benchmark::State& state, const QByteArray& text, Pass pass, bool justWritten = false) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  // The file counts as written long ago, as a start mostly finds it -- unless the pass is to
  // find it written just now.
  if (!justWritten) platform::FileState::setSettleMs(0);
  for (auto _ : state) {
    state.PauseTiming();
    if (!writeSettingsFile(text)) {
      state.SkipWithError("cannot write the settings file");
      break;
    }
    state.ResumeTiming();
    if (!pass()) {
      state.SkipWithError("the settings file does not read");
      break;
    }
  }
  platform::FileState::setSettleMs(-1);
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_LoadKeyWithManyValues(benchmark::State& state) {
  timedOnSettingsFile(state, settingsText(int(state.range(0))), [] { return platform::Registry().isValid(); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadKeyWithManyValues)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_LoadLargeValue(benchmark::State& state) {
  timedOnSettingsFile(state, largeValueText(state.range(0)), [] { return platform::Registry().isValid(); });
}
BENCHMARK(BM_LoadLargeValue)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// state.range(1) changes: one written on its own, or many in one batch.
void BM_WriteBesideLargeValue(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  const QString key = QStringLiteral("Software\\Quorvel Design\\Large");
  if (!writeSettingsFile(largeValueText(state.range(0)))) state.SkipWithError("cannot write the settings file");
  platform::Registry reg;
  const int changes = int(state.range(1));
  quint32 round = 0;
  for (auto _ : state) {
    platform::RegistryBatch batch;
    for (int i = 0; i < changes; ++i) reg.setValue(key, QStringLiteral("Small%1").arg(i), platform::RegValue::dword(++round));
    if (!batch.commit()) state.SkipWithError("cannot write the settings file");
  }
  state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_WriteBesideLargeValue)->Args({4, 1})->Args({4, 300})->Args({40, 1})->Args({40, 300})->Unit(benchmark::kMillisecond);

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

// `keys` sibling keys under one key of another program, each with two values: about 64
// bytes a key.
QByteArray siblingKeysText(int keys) {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n";
  text.reserve(qsizetype(keys) * 96);
  for (int i = 0; i < keys; ++i) {
    text += "[HKEY_CURRENT_USER\\Software\\Other Program\\Entry" + QByteArray::number(i) + "]\n";
    text += "\"Count\"=dword:0000000" + QByteArray::number(i % 10) + "\n\"Name\"=\"e" + QByteArray::number(i) + "\"\n\n";
  }
  return text;
}

// The floor: the file's bytes read once.
void BM_ReadSiblingKeysFileBytes(benchmark::State& state) {
  state.counters["keys"] = double(state.range(0));
  timedOnSettingsFile(state, siblingKeysText(int(state.range(0))), [] {
    QFile f(platform::registryFile(platform::RegRoot::CurrentUser));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    benchmark::DoNotOptimize(bytes.data());
    return !bytes.isEmpty();
  });
}

// The same file loaded as settings, as the program's start loads it; second argument 1: the
// file written just now, as the first start after the install step finds it.
void BM_LoadSiblingKeys(benchmark::State& state) {
  const double keys = double(state.range(0));
  state.counters["keys"] = keys;
  const quint64 readsBefore = platform::steadyReadPasses();
  timedOnSettingsFile(
      state, siblingKeysText(int(state.range(0))),
      [] {
        platform::Registry reg;
        return reg.isValid() && reg.keyExists(QStringLiteral("Software\\Other Program\\Entry0"));
      },
      state.range(1) != 0);
  state.counters["per_key"] = benchmark::Counter(keys * double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["reads_per_load"] =
      double(platform::steadyReadPasses() - readsBefore) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_ReadSiblingKeysFileBytes)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSiblingKeys)
    ->ArgsProduct({{5000, 10000, 20000, 40000}, {0, 1}})
    ->ArgNames({"keys", "just_written"})
    ->Unit(benchmark::kMillisecond);

// The import as the restore runs it: the file read, every value deleted, the file written.
void BM_ImportDeletingEveryValue(benchmark::State& state) {
  const int values = int(state.range(0));
  QByteArray import = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Many]\n";
  for (int i = 0; i < values; ++i) import += "\"Value" + QByteArray::number(i) + "\"=-\n";
  timedOnSettingsFile(state, settingsText(values), [&import] {
    platform::Registry reg;
    return reg.merge(import) && reg.valueNames(QStringLiteral("Software\\Quorvel Design\\Many")).isEmpty();
  });
  state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(BM_ImportDeletingEveryValue)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// What a program run to its end took.
struct ChildRun {
  bool ok = false;
  int exitCode = -1;
  double cpuSeconds = 0;  // user and system
  double peakMB = 0;      // resident memory at its highest
};

// Runs `program` with `argument`, its output discarded. Its peak memory is read as it
// exits (stopped there for a moment, as a debugger stops it): the figure the system keeps
// for a finished process would include the memory of this process, which it was forked from.
ChildRun RunMeasured(const QByteArray& program, const QByteArray& argument) {
  ChildRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execl(program.constData(), program.constData(), argument.constData(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return run;  // at its start
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  for (int signal = 0;;) {
    ::ptrace(PTRACE_CONT, child, nullptr, signal);
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return run;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) break;
    signal = WSTOPSIG(status);
  }
  QFile memory(QStringLiteral("/proc/%1/status").arg(child));
  if (memory.open(QIODevice::ReadOnly))
    for (const QByteArray& line : memory.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) run.peakMB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  ::ptrace(PTRACE_CONT, child, nullptr, 0);
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return run;
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.ok = true;
  run.exitCode = WEXITSTATUS(status);
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

// vt2-install-settings with the shipped tree, run beside this benchmark as a user runs it,
// over a settings file of 64 MB holding one long value: state.range(0) 0, 4 KB under the
// limit (the file is read whole, the tree merged, the write refused); 1, 1 MB over it (the
// file refused on reading, its longest line named). Its CPU time (user and system) is the
// figure; its peak memory is beside it.
void BM_InstallerRefusingA64MBSettingsFile(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
  const QByteArray head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other Program]\n\"Cache\"=\"";
  const qsizetype size = state.range(0) == 0 ? 64 * 1024 * 1024 - 4096 : 65 * 1024 * 1024;
  const QByteArray text = head + QByteArray(size - head.size() - 4, 'c') + "\"\n\n";
  const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/vt2-install-settings"));
  const QByteArray tree = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"));
  double peakMB = 0;
  for (auto _ : state) {
    if (!writeSettingsFile(text)) {
      state.SkipWithError("cannot write the settings file");
      break;
    }
    const ChildRun run = RunMeasured(program, tree);
    if (!run.ok || run.exitCode != 1) {
      state.SkipWithError("vt2-install-settings did not refuse the file");
      break;
    }
    state.SetIterationTime(run.cpuSeconds);
    peakMB = std::max(peakMB, run.peakMB);
  }
  state.counters["file_MB"] = double(text.size()) / (1024 * 1024);
  state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_InstallerRefusingA64MBSettingsFile)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
