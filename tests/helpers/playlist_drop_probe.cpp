// The main window as the program starts it, on the user the environment's settings name:
// the playlist view opened on the default playlist, and the files named on the command line
// dropped on its list as the shell drops them. Then each --remove=ROW and --move-down=ROW in
// the order given: that row selected and "Remove From Playlist" or "Move Down" run, as
// their menu items run them. With --wait-for-texts, it runs on until the playlist's texts
// followed. Then it prints "added" with the number of entries the default playlist holds and
// waits for the test that kills it, its window's thread asleep (nothing more happens); with
// --run-on-go, it runs on as the program runs (the texts follow) once a line comes on its
// standard input.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include <cstdio>

#include "core/KZRContainer.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "probe_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TVantorMainForm form(nullptr, ProbeStartup());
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
  QStringList arguments = QCoreApplication::arguments().mid(1);
  const bool waitForTexts = arguments.removeAll(QStringLiteral("--wait-for-texts")) > 0;
  const bool runOnGo = arguments.removeAll(QStringLiteral("--run-on-go")) > 0;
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
  std::printf("added %d\n", playlist->GetCount());
  std::fflush(stdout);
  if (runOnGo) {
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    return app.exec();
  }
  for (;;) QThread::sleep(1);
}
