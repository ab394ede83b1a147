// The main window as the program starts it, on the user the environment's settings name:
// the playlist view opened on the default playlist, and the files named on the command line
// dropped on its list as the shell drops them. Then it prints "added" with the number of
// entries the default playlist holds and waits for the test that kills it.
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
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/sound.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TMainFormStartup startup;
  startup.Standard.Arguments = QStringList{QStringLiteral("Vantor2")};
  startup.Standard.ProbeCDDrives = [] { return QStringList{}; };
  startup.Standard.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
  startup.Library.Arguments = startup.Standard.Arguments;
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
  QMimeData files;
  QList<QUrl> urls;
  for (const QString& file : QCoreApplication::arguments().mid(1)) urls << QUrl::fromLocalFile(file);
  files.setUrls(urls);
  const QPointF at(10, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &drop);
  std::printf("added %d\n", playlist->GetCount());
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}
