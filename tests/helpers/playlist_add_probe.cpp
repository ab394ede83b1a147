// The main window as the program starts it, on the user the environment's settings name:
// the database explorer opened on its first album, every row selected and "Add To Default
// Playlist" run as its menu item runs it, until the command is done. Then it prints "added" with the number of
// entries the default playlist holds and waits for the test that kills it.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTreeView>

#include <cstdio>

#include "core/KZRContainer.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "probe_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TVantorMainForm form(nullptr, ProbeStartup());
  form.FirstActivation();
  form.actCreateDBExplorerView->trigger();
  auto* albums = form.findChild<QTreeView*>(QStringLiteral("AlbumList"));
  if (!albums || albums->model()->rowCount() == 0) {
    std::printf("no album\n");
    return 1;
  }
  albums->setCurrentIndex(albums->model()->index(0, 0));
  QCoreApplication::processEvents();
  TKZRContainer* list = form.GetActiveContainer();
  list->SelectAll();
  // A long selection's files are looked for on a worker thread: the entries follow when it
  // reports back.
  QEventLoop added;
  TStandardDatabaseDataModule* standard = form.GetStandardDataModule();
  QObject::connect(standard, &TStandardDatabaseDataModule::SelectionAddedToPlaylist, &added, &QEventLoop::quit);
  form.ActionDataModule->findChild<QAction*>(QStringLiteral("actAddToDefaultPlaylist"))->trigger();
  if (list->GetSelectedCount() > TStandardDatabaseDataModule::FilesLookedForAtOnce) added.exec();
  const TPlaylistEx* playlist = form.GetStandardDataModule()->GetDefaultPlaylist();
  std::printf("added %d of %d\n", playlist ? playlist->GetCount() : -1, list->GetCount());
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}
