// Opening the default playlist of 100,000 entries (10,000 small MP3 files, the other names
// of files that are gone) as the user does: the real main window made (offscreen), its
// playlist view shown, the default playlist chosen there, until its list is painted. Each
// opening prints the CPU time of the window's thread and the longest stretch in which that
// thread answered nothing.
//
// It uses only what older builds of the program have as well (the main window, its standard
// data module, the playlist view and its commands), so that bench/compare_opening.sh can
// build it in an older build's tree too and run both side by side, each on a playlist it
// stored itself, in its own format.
//
//   open_default_playlist_bench make USER MUSIC [CACHE_MODE]
//     a user of its own under USER (the shipped settings tree; the playlist view reads rows
//     when played, or as CACHE_MODE says: 0 in the background, 2 at once), the files under
//     MUSIC (written when missing), the default playlist of them stored by the program;
//     then the program is closed as the user closes it
//   open_default_playlist_bench open USER [N]
//     that user's default playlist opened N times (default 3), the main window closed in
//     between; one line per opening:
//     "opening <n> thread_cpu_ms <ms> longest_unanswered_ms <ms> entries <count>"
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "bench/bench_main_form.h"
#include "bench/bench_user.h"
#include "bench/window_answer.h"
#include "core/IdleTasks.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "tests/support/small_song.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kWrittenEvery = 10;  // the other entries name files that are gone

int Fail(const QString& Message) {
  std::fprintf(stderr, "open_default_playlist_bench: %s\n", qPrintable(Message));
  return 1;
}

std::unique_ptr<TVantorMainForm> MakeForm() {
  auto form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
  form->show();
  form->FirstActivation();
  return form;
}

// Until the window has nothing left to do (a minute at the most).
void Settle() {
  const QDeadlineTimer deadline(60000);
  QCoreApplication::processEvents();
  while (!TIdleTasks::Instance().IsEmpty() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int Make(const QString& Music, int CacheMode) {
  {
    TRegVantor settings;
    settings.SetCDAudioDrive(QStringLiteral("/dev/cdrom"));
    settings.SetPlaylistManagerCacheMode(CacheMode);
  }
  if (!QDir().mkpath(Music)) return Fail(QStringLiteral("Cannot create %1").arg(Music));
  QStringList files;
  for (int i = 0; i < kEntries; ++i) {
    const QString file = QStringLiteral("%1/%2 - Track %3.mp3").arg(Music).arg(i % 500).arg(i, 6, 10, QChar(u'0'));
    files << file;
    if (i % kWrittenEvery != 0 || QFileInfo::exists(file)) continue;
    QFile out(file);
    const QByteArray song = SmallSong("Song " + QByteArray::number(i), "Artist " + QByteArray::number(i % 500),
                                      "Album " + QByteArray::number(i % 1000), i % 80);
    if (!out.open(QIODevice::WriteOnly) || out.write(song) != song.size())
      return Fail(QStringLiteral("Cannot write %1").arg(file));
  }
  auto form = MakeForm();
  TStandardDatabaseDataModule* module = form->GetStandardDataModule();
  const qint32 id = module->InsertPlaylist(QStringLiteral("Long"), QString(), QString());
  TPlaylistEx* playlist = module->FindPlaylist(id);
  if (!playlist) return Fail(QStringLiteral("The playlist was not made"));
  for (const QString& f : files) playlist->Add(f, 180);
  if (!module->SavePlaylist(id)) return Fail(QStringLiteral("The playlist was not stored"));
  module->SetDefaultPlaylistID(id);
  Settle();
  form->close();  // as the user closes the program: what waits is stored
  return 0;
}

int Open(int Openings) {
  for (int n = 1; n <= Openings; ++n) {
    Unanswered watch;
    const double cpu = ThreadCpuMs();
    auto form = MakeForm();
    form->actCreatePlaylistExplorerView->trigger();
    auto* view = form->findChild<TPlaylistViewBaseFrame*>(QStringLiteral("PlaylistViewBaseFrame"));
    TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    if (!view || !playlist || !view->Manager()->SelectPlaylistID(playlist->ID))
      return Fail(QStringLiteral("The playlist view does not show the default playlist"));
    Settle();
    view->Container()->Tree()->viewport()->repaint();
    const double used = ThreadCpuMs() - cpu;
    const qint64 longest = watch.LongestMs();
    const int shown = view->Container()->GetCount();
    if (shown != kEntries || playlist->GetCount() != kEntries)
      return Fail(QStringLiteral("The playlist view shows %1 entries of %2").arg(shown).arg(playlist->GetCount()));
    std::printf("opening %d thread_cpu_ms %.1f longest_unanswered_ms %lld entries %d\n", n, used,
                static_cast<long long>(longest), shown);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString mode = args.value(1);
  if (args.size() < 3 || (mode == QLatin1String("make") && args.size() < 4) ||
      (mode != QLatin1String("make") && mode != QLatin1String("open"))) {
    std::fprintf(stderr, "usage: %s make USER MUSIC | open USER [N]\n", argv[0]);
    return 2;
  }
  QString error;
  if (!MakeBenchUser(args[2], &error)) return Fail(error);
  if (mode == QLatin1String("make")) return Make(QFileInfo(args[3]).absoluteFilePath(), args.size() > 4 ? args[4].toInt() : 1);
  return Open(args.size() > 3 ? args[3].toInt() : 3);
}
