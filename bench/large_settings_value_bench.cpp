// The real program's start and exit with a settings file holding one value of 40 MB (a
// pasted list, a tool gone wrong), against the same without it, as a user meets them:
// - read once: the settings file loaded in this process, what any start must do at least;
// - first start: from the launch to the main window through its first activation, with the
//   freshly installed tree, whose missing defaults the start writes (once); this includes
//   the splash's fixed wait of one to two seconds;
// - of it, the settings check: the start-up trace's "Logfile created." to its next line,
//   where the whole file is read;
// - exit: from the request to end (SIGTERM, as a session end sends) to the process's end;
//   the window's state and the layouts are written then, in one write of the file;
// - next start and exit: the same once every default is in the file.
// Goals: the start's settings check no slower than reading the file once; the exit about
// one write of the file.
//
//   large_settings_value_bench [--benchmark_filter=/40]
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

#include "bench/bench_user.h"
#include "bench/qt_benchmark_main.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "platform/registry.h"

namespace {

const QString kTraceSwitch = QStringLiteral("-LOG_STARTUP");

// A user of their own: XDG folders in a temporary folder, the shipped tree installed, and
// the large value beside the program's settings.
struct Sandbox {
  QTemporaryDir dir;
  QString error;

  explicit Sandbox(qint64 megabytes) {
    if (!MakeBenchUser(dir.path(), &error)) return;
    QDir().mkpath(runtime());
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (megabytes > 0 &&
        !platform::Registry().setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences"), QStringLiteral("Pasted"),
                                       platform::RegValue::string(QString(megabytes * 1024 * 1024, u'x'))))
      error = QStringLiteral("cannot write the large value");
  }
  QString runtime() const { return dir.path() + QStringLiteral("/runtime"); }
  QString trace() const { return dir.path() + QStringLiteral("/XDG_STATE_HOME/Vantor2/vt2log.txt"); }
};

QStringList TraceLines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

struct Run {
  double startS = -1, checkS = -1, exitS = -1;
};

// Starts the program, waits for its window, ends it; the times of each step.
Run StartAndEnd(const Sandbox& sandbox) {
  Run run;
  QFile::remove(sandbox.trace());
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox.runtime());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Vantor2"), {kTraceSwitch});
  if (!program.waitForStarted(10000)) return run;
  qint64 traceStarted = -1, checked = -1;
  const QDeadlineTimer deadline(120000);
  for (;;) {
    const QStringList lines = TraceLines(sandbox.trace());
    if (traceStarted < 0 && !lines.isEmpty()) traceStarted = clock.elapsed();
    if (checked < 0 && lines.size() > 1) checked = clock.elapsed();
    if (lines.contains(QStringLiteral("[Vantor2][Startup]Systray inited"))) break;
    if (deadline.hasExpired() || program.state() != QProcess::Running) return run;
    QThread::msleep(5);
  }
  run.startS = double(clock.elapsed()) / 1000;
  run.checkS = double(checked - traceStarted) / 1000;
  clock.restart();
  program.terminate();
  if (!program.waitForFinished(120000)) return run;
  run.exitS = double(clock.elapsed()) / 1000;
  return run;
}

// The settings file loaded in this process, as a start first does: a copy under a new name,
// so that no accessor of this process has read it before.
double ReadOnce() {
  QTemporaryDir other;
  const QString from = platform::registryFile(platform::RegRoot::CurrentUser);
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
  QDir().mkpath(platform::registryFolder());
  QFile::copy(from, platform::registryFile(platform::RegRoot::CurrentUser));
  QElapsedTimer clock;
  clock.start();
  const bool valid = platform::Registry().isValid();
  const double seconds = double(clock.elapsed()) / 1000;
  qputenv("XDG_CONFIG_HOME", config);
  return valid ? seconds : -1;
}

void BM_ProgramWithLargeSettingsValue(benchmark::State& state) {
  const qint64 megabytes = state.range(0);
  double sums[6] = {};
  int passes = 0;
  for (auto _ : state) {
    Sandbox sandbox(megabytes);
    if (!sandbox.error.isEmpty()) {
      state.SkipWithError(qPrintable(sandbox.error));
      return;
    }
    const double read = ReadOnce();
    const Run first = StartAndEnd(sandbox);
    const Run next = StartAndEnd(sandbox);
    if (read < 0 || first.exitS < 0 || next.exitS < 0) {
      state.SkipWithError("the program did not start or end within two minutes");
      return;
    }
    state.SetIterationTime(first.startS + first.exitS);
    const double figures[6] = {read, first.startS, first.checkS, first.exitS, next.startS, next.exitS};
    for (int i = 0; i < 6; ++i) sums[i] += figures[i];
    ++passes;
    std::printf(
        "  %lld MB: read once %.2f s; first start %.2f s (settings check %.2f s), exit %.2f s; next start %.2f s "
        "(settings check %.2f s), exit %.2f s\n",
        static_cast<long long>(megabytes), read, first.startS, first.checkS, first.exitS, next.startS, next.checkS,
        next.exitS);
  }
  const char* names[6] = {"read_once_s", "first_start_s", "settings_check_s", "first_exit_s", "next_start_s",
                          "next_exit_s"};
  for (int i = 0; i < 6; ++i) state.counters[names[i]] = passes ? sums[i] / passes : 0;
}
BENCHMARK(BM_ProgramWithLargeSettingsValue)->Arg(0)->Arg(40)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
