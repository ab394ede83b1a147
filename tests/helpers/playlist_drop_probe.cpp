// The main window as the program starts it, on the user the environment's settings name:
// the playlist view opened on the default playlist, and the files named on the command line
// dropped on its list as the shell drops them. Then each --remove=ROW, --move-down=ROW and
// --sort=COLUMN in the order given: that row selected and "Remove From Playlist" or "Move
// Down" run, as their menu items run them, or a click on that column's header. With
// --wait-for-texts, it runs on until the playlist's texts followed. With --rows-aside every
// write of the playlist's rows goes to the row writer's thread, however few; with
// --hold-rows=N that writer stops inside the transaction of its Nth batch, before its last
// statement, and stays there. Then it prints "added" with the number of entries the default
// playlist holds (once the writer stopped, with --hold-rows) and waits for the test that
// kills it, its window's thread asleep (nothing more happens); with --run-on-go, it runs on
// as the program runs (the texts follow) once a line comes on its standard input.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "core/KZRContainer.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "probe_startup.h"

namespace {

// The row writer stopped inside a batch.
struct Held {
  std::mutex mutex;
  std::condition_variable reached;
  bool held = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments().mid(1);
  const bool waitForTexts = arguments.removeAll(QStringLiteral("--wait-for-texts")) > 0;
  const bool runOnGo = arguments.removeAll(QStringLiteral("--run-on-go")) > 0;
  if (arguments.removeAll(QStringLiteral("--rows-aside")) > 0) TStandardDatabaseDataModule::RowsWrittenInPlace = -1;
  quint64 holdAt = 0;
  for (const QString& argument : QStringList(arguments))
    if (argument.startsWith(QStringLiteral("--hold-rows="))) {
      holdAt = argument.section(u'=', 1).toULongLong();
      arguments.removeAll(argument);
    }
  Held held;
  TMainFormStartup startup = ProbeStartup();
  if (holdAt > 0)
    startup.Standard.PlaylistRowStepWritten = [holdAt, &held](quint64 Batch, size_t Left) {
      if (Batch != holdAt || Left != 1) return;
      {
        std::lock_guard lock(held.mutex);
        held.held = true;
      }
      held.reached.notify_all();
      for (;;) QThread::sleep(1);
    };
  TVantorMainForm form(nullptr, startup);
  form.show();
  form.FirstActivation();
  form.actCreatePlaylistExplorerView->trigger();
  auto* view = form.findChild<TPlaylistViewBaseFrame*>(QStringLiteral("PlaylistViewBaseFrame"));
  const TPlaylistEx* playlist = form.GetStandardDataModule()->GetDefaultPlaylist();
  if (!view || !playlist || !view->Manager()->SelectPlaylistID(playlist->ID)) {
    std::printf("no playlist view\n");
    return 1;
  }
  QCoreApplication::processEvents();
  auto* list = form.findChild<QTreeView*>(QStringLiteral("PlaylistExplorerContentsListView"));
  QStringList commands;
  for (const QString& argument : arguments)
    if (argument.startsWith(QStringLiteral("--"))) commands << argument;
  QMimeData files;
  QList<QUrl> urls;
  for (const QString& file : arguments)
    if (!file.startsWith(QStringLiteral("--"))) urls << QUrl::fromLocalFile(file);
  files.setUrls(urls);
  const QPointF at(10, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &drop);
  TKZRPLSContainer& rows = *view->Container();
  for (const QString& command : commands) {
    const QString what = command.section(u'=', 0, 0);
    if (what == QStringLiteral("--sort")) {
      const int column = rows.Model()->ColumnOf(command.section(u'=', 1));
      if (column < 0) {
        std::printf("no column %s\n", qPrintable(command));
        return 1;
      }
      emit rows.Tree()->header()->sectionClicked(column);
      continue;
    }
    const int row = command.section(u'=', 1).toInt();
    QAction* action = what == QStringLiteral("--remove")      ? view->actDeleteSelection
                      : what == QStringLiteral("--move-down") ? view->actMoveDown
                                                              : nullptr;
    if (!action || row < 0 || row >= rows.GetCount()) {
      std::printf("no command %s\n", qPrintable(command));
      return 1;
    }
    rows.Selection()->select(rows.Model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    rows.Selection()->setCurrentIndex(rows.Model()->index(row, 0), QItemSelectionModel::NoUpdate);
    // No event is let through: the texts of a long playlist must not follow before the kill.
    action->trigger();
  }
  while (waitForTexts && form.GetStandardDataModule()->PlaylistTextsWait())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  if (holdAt > 0) {
    std::unique_lock lock(held.mutex);
    if (!held.reached.wait_for(lock, std::chrono::minutes(1), [&held] { return held.held; })) {
      std::printf("the row writer never came to batch %llu\n", static_cast<unsigned long long>(holdAt));
      return 1;
    }
  }
  std::printf("added %d\n", playlist->GetCount());
  std::fflush(stdout);
  if (runOnGo) {
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    return app.exec();
  }
  for (;;) QThread::sleep(1);
}
