// The program's start with a large last folder, as a user with a real collection meets it:
// each pass starts the real program (Vantor2 beside this benchmark) in a process of its own,
// so fonts, styles and the display's platform layer are loaded as at a real start, on a
// display (a virtual one will do), so that a window shown but not yet drawn is seen as such.
// The program writes the moments of its start to a file (VANTOR2_START_TIMES); each pass
// prints, from the program's start and from the end of the splash (the main window's
// creation), when the window was first painted, when its list was first painted with rows
// and when every row was read, with the machine's load beside it. The program is then
// ended as a user ends it (SIGTERM), outside the time.
// - a sandboxed user (XDG folders in a temporary folder) with the shipped settings tree;
// - the last-opened folder of the explorer: VANTOR_BENCH_FOLDER, e.g. 10,000 files made by
//   bench/make_realistic_folder.sh (ID3v2 tags with covers, UTF-16 text, replay gain,
//   several encoders).
// Goal: the first rows painted within 1 s of the splash's end, cold.
//
//   xvfb-run -a -s '-screen 0 1280x1024x24' env VANTOR_BENCH_FOLDER=DIR build/bin/startup_usable_bench
//   VANTOR_BENCH_COLD=1 ...     empties the page cache before every start (all caches as
//                               root, else the folder's files)
//   VANTOR_BENCH_PASSES=N ...   N starts (default 5)
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>

#include "bench/bench_support.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"

namespace {

qint64 MonotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The user with the shipped settings and the folder as the explorer's last folder.
struct StartScene {
  QTemporaryDir dir;
  BenchFiles files;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString times;  // the program's start times file
  QString error;

  StartScene() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      error = QStringLiteral("no display: run under xvfb-run -a -s '-screen 0 1280x1024x24'");
      return;
    }
    files = BenchFilesFromEnvironment(false);
    if (files.q.isEmpty()) {
      error = QStringLiteral("no files: set VANTOR_BENCH_FOLDER");
      return;
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      const QString path = dir.path() + u'/' + QLatin1String(name);
      qputenv(name, path.toLocal8Bit());
      environment.insert(QLatin1String(name), path);
    }
    if (!InstallSettingsTree(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"), &error))
      return;
    TRegVantor settings;
    settings.SetMP3ELastPath(qEnvironmentVariable("VANTOR_BENCH_FOLDER"));
    times = dir.path() + QStringLiteral("/start-times.txt");
    environment.insert(QStringLiteral("VANTOR2_START_TIMES"), times);
    // No message box waits for a user who is not there.
    environment.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
  }
};

// The steps of the times file, in microseconds of the monotonic clock (the first of each).
std::map<QString, qint64> ReadSteps(const QString& File) {
  std::map<QString, qint64> steps;
  QFile in(File);
  if (!in.open(QIODevice::ReadOnly)) return steps;
  while (!in.atEnd()) {
    const QString line = QString::fromUtf8(in.readLine()).trimmed();
    const qsizetype space = line.indexOf(u' ');
    if (space > 0) steps.emplace(line.mid(space + 1), line.left(space).toLongLong());
  }
  return steps;
}

const char* const kCreated = "main window created";
const char* const kFirstPaint = "first paint";
const char* const kFirstRows = "first rows painted";
const char* const kEveryRow = "every row read";

void BM_StartWithLargeLastFolder(benchmark::State& state, bool Cold) {
  static StartScene scene;
  if (!scene.error.isEmpty()) {
    state.SkipWithError(qPrintable(scene.error));
    return;
  }
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Vantor2");
  std::map<QString, double> sums;  // milliseconds from the program's start, by step
  double sumAfterSplash = 0;
  int passes = 0;
  for (auto _ : state) {
    if (Cold) EmptyPageCache(scene.files);
    QFile::remove(scene.times);
    QProcess run;
    run.setProcessEnvironment(scene.environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.setStandardOutputFile(QProcess::nullDevice());
    const qint64 started = MonotonicMicroseconds();
    run.start(program, {});
    std::map<QString, qint64> steps;
    for (QDeadlineTimer deadline(120000); !deadline.hasExpired() && run.state() != QProcess::NotRunning;) {
      QThread::msleep(5);
      steps = ReadSteps(scene.times);
      if (steps.count(QString::fromLatin1(kEveryRow)) && steps.count(QString::fromLatin1(kFirstRows))) break;
    }
    const QString load = QString::fromStdString(MachineLoad());
    run.terminate();  // ends as a user ends it, its settings stored, outside the time
    if (!run.waitForFinished(30000)) run.kill();
    for (const char* step : {kCreated, kFirstPaint, kFirstRows, kEveryRow})
      if (!steps.count(QString::fromLatin1(step))) {
        std::fprintf(stderr, "pass %d: the program never wrote \"%s\"\n", passes + 1, step);
        state.SkipWithError("the start did not finish within two minutes");
        return;
      }
    const auto ms = [&](const char* step) { return double(steps[QString::fromLatin1(step)] - started) / 1000.0; };
    const double created = ms(kCreated);
    state.SetIterationTime(ms(kFirstRows) / 1000.0);
    for (const char* step : {kCreated, kFirstPaint, kFirstRows, kEveryRow}) sums[QString::fromLatin1(step)] += ms(step);
    sumAfterSplash += ms(kFirstRows) - created;
    ++passes;
    std::printf("  pass %d (%s): splash over after %.0f ms; first paint %.0f ms (%.0f after the splash), "
                "first rows painted %.0f ms (%.0f after the splash), every row read %.0f ms; load %s\n",
                passes, Cold ? "cold" : "warm", created, ms(kFirstPaint), ms(kFirstPaint) - created, ms(kFirstRows),
                ms(kFirstRows) - created, ms(kEveryRow), qPrintable(load));
    std::fflush(stdout);
  }
  state.counters["files"] = double(scene.files.q.size());
  if (passes == 0) return;
  state.counters["first_paint_ms"] = sums[QString::fromLatin1(kFirstPaint)] / passes;
  state.counters["first_rows_ms"] = sums[QString::fromLatin1(kFirstRows)] / passes;
  state.counters["rows_after_splash_ms"] = sumAfterSplash / passes;
  state.counters["every_row_ms"] = sums[QString::fromLatin1(kEveryRow)] / passes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool cold = BenchColdCache();
  bool passesSet = false;
  const int passes = qEnvironmentVariableIntValue("VANTOR_BENCH_PASSES", &passesSet);
  benchmark::RegisterBenchmark(cold ? "StartWithLargeLastFolder/cold" : "StartWithLargeLastFolder/warm",
                               BM_StartWithLargeLastFolder, cold)
      ->UseManualTime()
      ->Iterations(passesSet && passes > 0 ? passes : 5)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  std::printf("load before: %s\n", MachineLoad().c_str());
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  return 0;
}
