// The user whose default playlist bench/compare_opening.sh opens in the real program: a user
// of its own (the desktop's folders under USER, the settings tree the program ships,
// installed as a fresh installation has it), whose default playlist -- the one the program's
// first start makes -- holds every MP3 file under MUSIC, in the order of their paths, stored
// by the program; then the program is closed as the user closes it.
//
// It uses only what older builds of the program have as well (the main window, its standard
// data module), so that compare_opening.sh can build it in an older build's tree too: each
// build stores the same playlist its own way.
//
//   default_playlist_maker USER MUSIC [CACHE_MODE]
//     CACHE_MODE: the playlist view's reading of rows, when not as installed (0, in the
//     background): 1 when played, 2 at once
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/bench_main_form.h"
#include "bench/bench_user.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"

namespace {

int Fail(const QString& Message) {
  std::fprintf(stderr, "default_playlist_maker: %s\n", qPrintable(Message));
  return 1;
}

int Make(const QString& Music, int CacheMode) {
  {
    // A drive named as the first start asks for one: no question stops the run.
    TRegVantor settings;
    settings.SetCDAudioDrive(QStringLiteral("/dev/cdrom"));
    if (CacheMode >= 0) settings.SetPlaylistManagerCacheMode(CacheMode);
  }
  QStringList files;
  for (QDirIterator it(Music, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  std::sort(files.begin(), files.end());
  if (files.isEmpty()) return Fail(QStringLiteral("No songs under %1").arg(Music));
  auto form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
  form->show();
  form->FirstActivation();
  TStandardDatabaseDataModule* module = form->GetStandardDataModule();
  TPlaylistEx* playlist = module->GetDefaultPlaylist();
  if (!playlist || module->GetPlaylistCount() != 1) return Fail(QStringLiteral("The first start made no default playlist"));
  for (const QString& f : files) playlist->Add(f, 180);
  if (!module->SavePlaylist(playlist->ID)) return Fail(QStringLiteral("The playlist was not stored"));
  SettleBenchWindow();
  form->close();  // as the user closes the program: what waits is stored
  std::printf("%lld songs in the default playlist\n", static_cast<long long>(files.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: %s USER MUSIC [CACHE_MODE]\n", argv[0]);
    return 2;
  }
  QString error;
  if (!MakeBenchUser(args[1], &error)) return Fail(error);
  return Make(QFileInfo(args[2]).absoluteFilePath(), args.size() > 3 ? args[3].toInt() : -1);
}
