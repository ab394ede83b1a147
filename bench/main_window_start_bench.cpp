// The main window's start: from constructing it to the end of its first activation, as a
// user with a long-used library would start the program after the splash.
// - a sandboxed user (XDG folders in a temporary folder) with the shipped settings tree;
// - a music library database holding 10,000 tracks;
// - a last-opened folder of the explorer holding the same 10,000 small MP3 files, which
//   the folder explorer lists on its first activation.
// The time runs from the constructor through show() until the pending events are handled,
// no file-list container of the window is busy any more and the folder explorer lists the
// last folder's files.
// Goal: 1 s (the splash's fixed wait of one to two seconds comes before it).
//
// VANTOR_BENCH_FILES sets another number of files and tracks.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/bench_user.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "core/KZRContainer.h"
#include "explorer/KZRMP3Container.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "tags/MP3Object.h"
#include "bench/bench_load.h"
#include "bench/qt_benchmark_main.h"
#include "tests/support/small_song.h"

namespace {

int FileCount() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("VANTOR_BENCH_FILES", &ok);
  return ok && n > 0 ? n : 10000;
}

// What the explorer reads of a file, at a few kilobytes: song i of 500 artists and 1000 albums.
QByteArray SmallMP3(int i) {
  return SmallSong("Song " + QByteArray::number(i), "Artist " + QByteArray::number(i % 500),
                   "Album " + QByteArray::number(i % 1000), i % 80);
}

// The user, the library and the last-opened folder, made once for every pass.
struct StartScene {
  QTemporaryDir dir;
  QString folder;
  QString error;

  StartScene() {
    if (!MakeBenchUser(dir.path(), &error)) return;
    folder = dir.path() + QStringLiteral("/music");
    QDir().mkpath(folder);
    TRegVantor settings;
    settings.SetMP3ELastPath(folder);

    TVantorDataModule library(nullptr, QStringLiteral("/dev/cdrom"), &settings);
    library.CompactOnExit = false;
    const qint64 volume = library.AddVolume(library.AddAudioFileLibrary(QStringLiteral("Music")), folder, 0);
    platform::Transaction t(library.Database());
    TMP3Object tags;
    for (int i = 0; i < FileCount(); ++i) {
      const QString file = QStringLiteral("%1/%2 - Song %3.mp3").arg(folder).arg(i % 500).arg(i, 5, 10, QChar(u'0'));
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly) || out.write(SmallMP3(i)) < 0) {
        error = QStringLiteral("Cannot write %1").arg(file);
        return;
      }
      out.close();
      tags.Clear();
      tags.ID3v2Tag->HasTag = true;  // as after reading a file with a tag
      tags.SetArtist(QStringLiteral("Artist %1").arg(i % 500));
      tags.SetTitle(QStringLiteral("Song %1").arg(i));
      tags.SetAlbum(QStringLiteral("Album %1").arg(i % 1000));
      library.InsertTrackRecord(volume, file, tags);
    }
    t.commit();
  }
};

// True once the window is usable: no file-list container is busy, and the folder
// explorer's list (a folder-scan container, once the window has one) shows the last
// folder's files.
bool Settled(const TVantorMainForm& form) {
  for (const TKZRContainer* container : form.findChildren<TKZRContainer*>())
    if (container->IsBusy()) return false;
  for (const TKZRMP3Container* explorer : form.findChildren<TKZRMP3Container*>())
    if (explorer->GetCount() < FileCount()) return false;
  return true;
}

void BM_MainWindowFirstActivation(benchmark::State& state) {
  static StartScene scene;
  if (!scene.error.isEmpty()) {
    state.SkipWithError(qPrintable(scene.error));
    return;
  }
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TVantorMainForm>();
    form->show();
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(120000);
    while (!Settled(*form) && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (!Settled(*form)) {
      state.SkipWithError("the folder explorer had not listed the last folder after two minutes");
      return;
    }
    form.reset();  // closes the window and writes its settings, outside the time
    QCoreApplication::processEvents();
  }
  state.counters["files"] = double(QDir(scene.folder).entryList(QDir::Files).size());
}
BENCHMARK(BM_MainWindowFirstActivation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// Headless unless a platform was chosen: the bench measures the window's work, not a display.
int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv, true); }
