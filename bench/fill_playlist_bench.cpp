// Filling, exporting and sorting a playlist of 100,000 entries as the user does, in the real
// main window (offscreen) with the settings a fresh installation has (the playlist view
// reads its rows in the background):
// - "Add To Default Playlist" of a library volume of 100,000 tracks chosen in the database
//   explorer with every row selected, into an empty default playlist, until the playlist
//   view shows it, and on until the view has read every row in the background;
// - "Export Playlist" of that list (every row, an M3U file with titles), once the playlist
//   view has read every row;
// - a click on the list's Title header (sort by title).
// Each prints the CPU time of the window's thread and the longest stretch in which that
// thread answered nothing.
//
// It uses only what older builds of the program have as well, so that
// bench/compare_builds.sh can build it in an older build's tree too and run both in turn.
//
//   fill_playlist_bench make USER MUSIC
//     a user of its own under USER (the shipped settings tree), the MP3 files of MUSIC (when
//     it holds none, 10,000 small songs written there), and a library volume of 100,000
//     tracks of them (each file as often as it takes) stored by the program
//   fill_playlist_bench run USER EXPORTED
//     the three commands, the export written to the file EXPORTED; one line each:
//     "<command> thread_cpu_ms <ms> longest_unanswered_ms <ms> entries <count> [...]"
//     (add_and_read: the add on until every row is read)
//     (the export's line adds the file's size and checksum, the sort's the first file)
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/bench_main_form.h"
#include "bench/bench_user.h"
#include "bench/library_volume_view.h"
#include "bench/window_answer.h"
#include "core/IdleTasks.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/database.h"
#include "playback/ExportPlaylistDialog.h"
#include "playback/PlaylistClassUnit.h"
#include "playlists/KZRPLSContainer.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistViewBaseFrameUnit.h"
#include "tests/support/small_song.h"

namespace {

constexpr int kTracks = 100000;
constexpr int kSmallSongs = 10000;
const QString kFilled = QStringLiteral("Filled");

int Fail(const QString& Message) {
  std::fprintf(stderr, "fill_playlist_bench: %s\n", qPrintable(Message));
  return 1;
}

std::unique_ptr<TVantorMainForm> MakeForm() {
  auto form = std::make_unique<TVantorMainForm>(nullptr, BenchMainFormStartup());
  form->show();
  form->FirstActivation();
  return form;
}

// Until Done, or the window has nothing left to do when there is no Done (ten minutes at
// the most), in an event loop as the program's own: Done is looked at every few
// milliseconds.
bool Settle(const std::function<bool()>& Done = nullptr) {
  const auto done = [&Done] { return Done ? Done() : TIdleTasks::Instance().IsEmpty(); };
  QCoreApplication::processEvents();
  if (done()) return true;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  look.start(5);
  bool late = false;
  QTimer::singleShot(600000, &loop, [&] {
    late = true;
    loop.quit();
  });
  loop.exec();
  return !late;
}

QStringList SongsOf(const QString& Music) {
  QStringList files;
  QDirIterator it(Music, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

int Make(const QString& Music) {
  {
    TRegVantor settings;
    settings.SetCDAudioDrive(QStringLiteral("/dev/cdrom"));
  }
  QStringList files = SongsOf(Music);
  if (files.isEmpty()) {
    if (!QDir().mkpath(Music)) return Fail(QStringLiteral("Cannot create %1").arg(Music));
    for (int i = 0; i < kSmallSongs; ++i) {
      const QString file = QStringLiteral("%1/%2/%3.mp3").arg(Music).arg(i % 100).arg(i, 5, 10, QChar(u'0'));
      QDir().mkpath(QFileInfo(file).path());
      // The titles in another order than the files.
      const QByteArray song = SmallSong("Song " + QByteArray::number(i * 7919 % kSmallSongs),
                                        "Artist " + QByteArray::number(i % 500), "Album " + QByteArray::number(i % 1000), i % 80);
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly) || out.write(song) != song.size())
        return Fail(QStringLiteral("Cannot write %1").arg(file));
    }
    files = SongsOf(Music);
  }
  auto form = MakeForm();
  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 volume =
      library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
  platform::Transaction t(library->Database());
  for (int i = 0; i < kTracks; ++i) {
    const QFileInfo file(files[i % files.size()]);
    const QString title = QStringLiteral("Song %1").arg(i * 7919 % kTracks);
    library->Database().execute(
        "INSERT INTO tblDetail (alias_id, path, filename, artist, title, titlesortorder, songlength, filesize) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {volume, file.path(), file.fileName(), QStringLiteral("Artist %1").arg(i % 500), title, title, 180,
         file.size()});
  }
  t.commit();
  Settle();
  form->close();  // as the user closes the program: what waits is stored
  return 0;
}

// Answers the export dialog as a user who takes an M3U file with titles of the whole list.
class ExportTo : public IExportPlaylistDialog {
 public:
  explicit ExportTo(const QString& File) : file_(File) {}
  bool Execute(TExportPlaylistOptions& Options) override {
    const QFileInfo target(file_);
    Options.Format = TExportPlaylistOptions::M3U;
    Options.Relative = false;
    Options.Extended = true;
    Options.WholeList = true;
    Options.Folder = target.path() + u'/';
    Options.FileName = target.completeBaseName();
    Options.TargetFileName = file_;
    return true;
  }

 private:
  QString file_;
};

// Runs Command and prints its line: the window's thread's CPU time and its longest stretch
// without an answer until Done, and the events then waiting are handled. With ThenName, a
// second line goes on until the window has nothing left to do (the playlist view's reading
// of rows in the background, which the user need not wait for).
bool Measure(const char* Name, const std::function<void()>& Command, const std::function<bool()>& Done,
             const std::function<QString()>& Note, const char* ThenName = nullptr) {
  Unanswered watch;
  const double cpu = ThreadCpuMs();
  const auto print = [&](const char* What) {
    std::printf("%s thread_cpu_ms %.1f longest_unanswered_ms %lld %s\n", What, ThreadCpuMs() - cpu,
                static_cast<long long>(watch.LongestMs()), qPrintable(Note()));
    std::fflush(stdout);
  };
  Command();
  if (!Settle(Done)) return false;
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  print(Name);
  if (!ThenName) return true;
  if (!Settle()) return false;
  print(ThenName);
  return true;
}

int Run(const QString& Exported) {
  auto form = MakeForm();
  TStandardDatabaseDataModule* standard = form->GetStandardDataModule();
  // A new empty default playlist; the one an earlier run filled goes.
  for (int i = standard->GetPlaylistCount() - 1; i >= 0; --i)
    if (standard->GetPlaylist(i)->DisplayName == kFilled) standard->DeletePlaylist(standard->GetPlaylist(i)->ID);
  standard->SetDefaultPlaylistID(standard->InsertPlaylist(kFilled, QString(), QString()));
  form->RefreshPlaylistList();
  TPlaylistEx* filled = standard->GetDefaultPlaylist();

  // The playlist view shows the empty playlist; the add shows it filled there.
  form->actCreatePlaylistExplorerView->trigger();
  auto* view = form->findChild<TPlaylistViewBaseFrame*>(QStringLiteral("PlaylistViewBaseFrame"));
  if (!view || !view->Manager()->SelectPlaylistID(filled->ID))
    return Fail(QStringLiteral("The playlist view does not show the default playlist"));
  TKZRPLSContainer& list = *view->Container();
  Settle();

  // The volume chosen in the database explorer, every row selected.
  form->actCreateDBExplorerView->trigger();
  auto* explorer = form->findChild<TDBEViewBaseFrame*>(QStringLiteral("DBEViewBaseFrame"));
  if (!explorer) return Fail(QStringLiteral("No database explorer"));
  if (!ShowBenchVolume(*explorer)) return Fail(QStringLiteral("The volume is not in the explorer's tree"));
  TKZRContainer& tracks = *explorer->GetContainer();
  Settle([&tracks] { return tracks.GetCount() == kTracks && !tracks.IsBusy(); });
  tracks.SelectAll();
  if (tracks.GetSelectedCount() != kTracks)
    return Fail(QStringLiteral("The explorer lists %1 tracks of %2").arg(tracks.GetCount()).arg(kTracks));

  const auto entries = [&] { return QStringLiteral("entries %1").arg(filled->GetCount()); };
  if (!Measure("add", [&] { form->ActionDataModule->actAddToDefaultPlaylist->trigger(); },
               [&] { return filled->GetCount() == kTracks && list.GetCount() == kTracks; }, entries,
               "add_and_read"))
    return Fail(QStringLiteral("The default playlist has %1 entries of %2").arg(filled->GetCount()).arg(kTracks));

  Settle([&list] { return !list.IsBusy(); });
  list.Tree()->viewport()->repaint();
  list.SelectAll();

  QFile::remove(Exported);
  ExportTo answer(Exported);
  standard->ExportPlaylistDialog = &answer;
  QAction* exportAction = form->findChild<QAction*>(QStringLiteral("actExportPlaylist"));
  if (!exportAction) return Fail(QStringLiteral("No Export Playlist command"));
  if (!Measure("export", [&] { exportAction->trigger(); }, [&] { return QFileInfo::exists(Exported); }, [&] {
        QFile file(Exported);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12);
        return QStringLiteral("%1 bytes %2 md5 %3").arg(entries()).arg(bytes.size()).arg(QLatin1String(sum));
      }))
    return Fail(QStringLiteral("The export was not written"));
  standard->ExportPlaylistDialog = nullptr;

  const int title = list.Model()->ColumnOf(QStringLiteral("Title"));
  QHeaderView* header = list.Tree()->header();
  if (!Measure("sort", [&] { emit header->sectionClicked(title); }, nullptr, [&] {
        const TPlaylistItemEx* first = filled->GetItem(0);
        return QStringLiteral("%1 first %2").arg(entries(), first ? QFileInfo(first->FileName).fileName() : QString());
      }))
    return Fail(QStringLiteral("The sort did not end"));
  form->close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString mode = args.value(1);
  if (args.size() < 4 || (mode != QLatin1String("make") && mode != QLatin1String("run"))) {
    std::fprintf(stderr, "usage: %s make USER MUSIC | run USER EXPORTED\n", argv[0]);
    return 2;
  }
  QString error;
  if (!MakeBenchUser(args[2], &error)) return Fail(error);
  if (mode == QLatin1String("make")) return Make(QFileInfo(args[3]).absoluteFilePath());
  return Run(QFileInfo(args[3]).absoluteFilePath());
}
