// The main window as the program starts it, on the user the environment's settings name:
// the database explorer opened on its first album, every row selected and "Add To Default
// Playlist" run as its menu item runs it, until the command is done. Then it prints "added" with the number of
// entries the default playlist holds and waits for the test that kills it.
//
// With --close-after=N the window is closed instead (as Alt+F4 closes it) once N entries of
// the add are appended, in a turn of the event loop of its own; with N = 0 the close comes
// first, before the look for the files reports back. It prints "closed at" with the entries
// the default playlist held then, and the program runs on to its end as the program does
// (the loop ends with its last window). --looked-for-at-once=N and --appended-at-once=N set
// how many files the command looks for on the window's thread and how many entries go in
// one slice; --rows-aside hands every write of rows to the row writer's thread.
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

namespace {

// The number an option of that name gives; Default when it is not there.
int Option(const QStringList& Arguments, const QString& Name, int Default) {
  for (const QString& argument : Arguments)
    if (argument.startsWith(Name + u'=')) return argument.section(u'=', 1).toInt();
  return Default;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  const int closeAfter = Option(arguments, QStringLiteral("--close-after"), -1);
  TStandardDatabaseDataModule::FilesLookedForAtOnce =
      Option(arguments, QStringLiteral("--looked-for-at-once"), TStandardDatabaseDataModule::FilesLookedForAtOnce);
  TStandardDatabaseDataModule::EntriesAppendedAtOnce =
      Option(arguments, QStringLiteral("--appended-at-once"), TStandardDatabaseDataModule::EntriesAppendedAtOnce);
  if (arguments.contains(QStringLiteral("--rows-aside"))) TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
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
  TStandardDatabaseDataModule* standard = form.GetStandardDataModule();
  const TPlaylistEx* playlist = standard->GetDefaultPlaylist();
  QAction* add = form.ActionDataModule->findChild<QAction*>(QStringLiteral("actAddToDefaultPlaylist"));
  if (closeAfter >= 0) {
    form.show();
    const int before = playlist ? playlist->GetCount() : 0;
    bool posted = false;
    const auto close = [&] {
      std::printf("closed at %d\n", playlist ? playlist->GetCount() - before : -1);
      std::fflush(stdout);
      form.close();
    };
    // Posted before the command: nothing the command posts comes before it.
    if (closeAfter == 0) {
      posted = true;
      QMetaObject::invokeMethod(&form, close, Qt::QueuedConnection);
    }
    QObject::connect(standard, &TStandardDatabaseDataModule::PlaylistEntriesAppended, &form, [&] {
      if (posted || playlist->GetCount() - before < closeAfter) return;
      posted = true;
      QMetaObject::invokeMethod(&form, close, Qt::QueuedConnection);
    });
    add->trigger();
    return app.exec();
  }
  // A long selection's files are looked for on a worker thread: the entries follow when it
  // reports back.
  QEventLoop added;
  QObject::connect(standard, &TStandardDatabaseDataModule::SelectionAddedToPlaylist, &added, &QEventLoop::quit);
  add->trigger();
  if (list->GetSelectedCount() > TStandardDatabaseDataModule::FilesLookedForAtOnce) added.exec();
  std::printf("added %d of %d\n", playlist ? playlist->GetCount() : -1, list->GetCount());
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}
