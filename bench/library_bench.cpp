// The library database at the size of a very large collection: 1,000,000 tracks whose
// names are not Latin-1, in volumes of 20,000 (VANTOR_BENCH_TRACKS sets another number).
// - adding them from tag data, one transaction per volume (the add routes' column building
//   and insert);
// - look-ups by artist, album and genre (what the views ask most);
// - one 20,000-track volume, and five volumes (100,000 tracks), into the result list;
// - the "All" search as the search page runs it: one text against 18 columns with LIKE
//   (the tracks' search text read first), a word and number, and a Latin word;
// - deleting a 20,000-track volume;
// - synchronising a 10,000-file volume unchanged, and with 1 % changed, removed and added;
// - the program's start with that library, and the database explorer opening on it;
// - a volume of 100,000 and one of 1,000,000 tracks whose files are there, chosen with the
//   mouse in the explorer's libraries and volumes tree (the real window, offscreen), until
//   the list shows every row: the main thread's CPU time, and the longest stretch in which
//   the window handled no event;
// - with VANTOR_BENCH_FOLDER set (--benchmark_filter=AddFolder runs it alone): the audio
//   files of that folder added to a volume of a library of their own through the
//   add-to-database assistant, as the user adds them (Finish clicked on its page of files),
//   e.g. 3,000 files with covers of 200 KB (bench/make_shaped_folder.sh DIR 3000 1750).
// Goals: adds <= 40 s, look-ups < 100 ms, one volume into the list < 0.5 s, five volumes
// < 2 s, search < 1 s, delete < 1 s, unchanged sync < 1 s, the start < 1 s beyond the
// splash, the explorer's opening < 1 s, the 100,000-track volume chosen within 0.5 s of
// CPU time with no stretch over 100 ms without events (the million: figures only).
//
// Every pass that is timed more than once runs once untimed first. The add, the "All"
// searches, the start, the explorer's opening and the volumes chosen run several times
// (repetitions): each pass's row gives its wall time ("Time"), the CPU time of the thread
// that did the work ("CPU", the thread's own clock, so other programs' load does not count)
// and the machine's 1-minute load average at its end ("load"); the _min, _median and _max
// rows give the spread. The temporary folder (the library alone is about 0.6 GB at a
// million tracks; the chosen volumes' empty files take 1.1 million entries) goes when the
// run ends, after a failed benchmark too.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "bench/bench_user.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "core/KZRContainer.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/CustomQuery.h"
#include "library/DBEListCommands.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/KZRDBEContainer.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "tags/MP3Object.h"
#include "bench/bench_load.h"
#include "bench/window_answer.h"

namespace {

constexpr int kPerVolume = 20000;
constexpr int kSyncFiles = 10000;

int TrackCount() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("VANTOR_BENCH_TRACKS", &ok);
  return ok && n >= kPerVolume ? n / kPerVolume * kPerVolume : 1000000;
}
int VolumeCount() { return TrackCount() / kPerVolume; }

// Passes of the benchmarks whose spread is shown: the add rebuilds the whole library each
// time, so it runs fewer.
constexpr int kAddPasses = 3;
constexpr int kPasses = 7;

// The machine's 1-minute load average, the first figure of /proc/loadavg (-1 when unknown).
double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

// The spread of a benchmark's passes: each pass's row, then the mean, median, standard
// deviation, least and greatest of them (the load included).
void WithSpread(benchmark::internal::Benchmark* Bench, int Passes) {
  const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  const auto greatest = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  Bench->Repetitions(Passes)->ComputeStatistics("min", least)->ComputeStatistics("max", greatest);
}
void Spread(benchmark::internal::Benchmark* Bench) { WithSpread(Bench, kPasses); }
void AddSpread(benchmark::internal::Benchmark* Bench) { WithSpread(Bench, kAddPasses); }

const QStringList kGenres{"Электроника", "ロック", "Jazz", "Ελληνικά", "Hip-Hop", "民谣", "Klassik", "Ambient"};

// Shaped like a real collection, added folder by folder: albums of 12 tracks in one volume,
// artists of 200 tracks (about 17 albums).
QString ArtistName(int i) { return QStringLiteral("Артист №%1 ♫").arg(i / 200); }
QString AlbumName(int i) { return QStringLiteral("アルバム %1 – Ω").arg(i / 12); }

// A sandboxed user (XDG folders in a temporary folder) with the shipped settings tree,
// whose library is the program's own library file.
struct Sandbox {
  QTemporaryDir dir;
  QString error;
  Sandbox() {
    MakeBenchUser(dir.path(), &error);
    // The folder explorer's last folder is an empty one: the start lists no files (the
    // start with a large last folder is main_window_start_bench's).
    QDir().mkpath(dir.path() + QStringLiteral("/empty"));
    TRegVantor settings;
    settings.SetMP3ELastPath(dir.path() + QStringLiteral("/empty"));
  }
};

struct Library {
  Sandbox sandbox;
  TRegVantor settings;
  std::unique_ptr<TVantorDataModule> module;
  std::vector<qint64> volumes;
  double addSeconds = 0;

  Library() {
    module = std::make_unique<TVantorDataModule>(nullptr, QStringLiteral("/dev/cdrom"), &settings);
    module->CompactOnExit = false;
    const qint64 lib = module->AddAudioFileLibrary(QStringLiteral("Библиотека"));
    for (int v = 0; v < VolumeCount(); ++v)
      volumes.push_back(module->AddVolume(lib, QStringLiteral("Том %1").arg(v), 0));
  }

  void AddAll() {
    TMP3Object tags;
    QElapsedTimer clock;
    clock.start();
    for (int v = 0; v < VolumeCount(); ++v) {
      platform::Transaction t(module->Database());
      for (int i = v * kPerVolume; i < (v + 1) * kPerVolume; ++i) {
        tags.Clear();
        tags.ID3v2Tag->HasTag = true;  // as after reading a file with an ID3v2 tag
        tags.SetArtist(ArtistName(i));
        tags.SetTitle(QStringLiteral("Песня %1 – 曲").arg(i));
        tags.SetAlbum(AlbumName(i));
        tags.SetGenre(kGenres[i % kGenres.size()]);
        module->InsertTrackRecord(volumes[size_t(v)], QStringLiteral("/музыка/%1/трек %2.mp3").arg(v).arg(i), tags);
      }
      t.commit();
    }
    addSeconds = clock.nsecsElapsed() / 1e9;
  }
};

// The library every benchmark after the add uses: the one the add built. It is destroyed
// (its folder removed) when the program ends.
std::unique_ptr<Library>& SharedSlot() {
  static std::unique_ptr<Library> library;
  return library;
}
Library& Shared() {
  std::unique_ptr<Library>& l = SharedSlot();
  if (!l) {
    l = std::make_unique<Library>();
    l->AddAll();
  }
  return *l;
}

// Each pass builds the library anew; the last one built serves the benchmarks after it.
// The clocks run only while the tracks are added.
void BM_AddTracksFromTagData(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SharedSlot().reset();
    SharedSlot() = std::make_unique<Library>();
    state.ResumeTiming();
    SharedSlot()->AddAll();
    state.SetIterationTime(SharedSlot()->addSeconds);
  }
  state.SetItemsProcessed(state.iterations() * TrackCount());
  state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_AddTracksFromTagData)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond)->Apply(AddSpread);

// The library the folder's files are added to (removed with its folder when the run ends).
std::unique_ptr<Library>& FolderLibrarySlot() {
  static std::unique_ptr<Library> library;
  return library;
}

// The assistant adding the folder's files to an emptied volume: the clocks run from the
// click on Finish until the add has ended (the listing of the folder and the emptying of
// the volume before each pass are not timed); the first pass warms up untimed.
void BM_AddFolderThroughAssistant(benchmark::State& state) {
  const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
  if (folder.isEmpty()) {
    state.SkipWithError("VANTOR_BENCH_FOLDER names no folder of audio files");
    return;
  }
  std::unique_ptr<Library>& own = FolderLibrarySlot();
  if (!own) own = std::make_unique<Library>();
  TVantorDataModule& module = *own->module;
  const qint64 library = module.GetLibraryID(QStringLiteral("Библиотека"));
  const qint64 volume = own->volumes[0];
  qint64 added = 0;
  const auto pass = [&](bool Clocked) {
    module.Database().execute(QStringLiteral("DELETE FROM tblDetail WHERE alias_id = ?"), {volume});
    auto form = TAddToDataBaseBaseForm::CreateWithFiles(nullptr, {folder}, nullptr, &module);
    form->SetLibraryID(library);
    form->SetVolumeID(volume);
    form->show();
    QPushButton* next = form->findChild<QPushButton*>(QStringLiteral("NextButton"));
    if (form->Page() == 0) next->click();
    QCoreApplication::processEvents();
    if (Clocked) state.ResumeTiming();
    next->click();  // Finish: the add runs, and the assistant closes when it ends
    if (Clocked) state.PauseTiming();
    added = module.Database().scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE alias_id = ?"), {volume})
                .toLongLong();
  };
  static bool warm = false;
  if (!warm) pass(false);
  warm = true;
  for (auto _ : state) {
    state.PauseTiming();
    pass(true);
    state.ResumeTiming();
  }
  state.counters["files"] = double(added);
  state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_AddFolderThroughAssistant)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(AddSpread);

void LookUp(benchmark::State& state, const char* column, const QString& value) {
  platform::Connection& db = Shared().module->Database();
  const QString sql = QStringLiteral("SELECT id, title FROM tblDetail WHERE %1 = ?").arg(QLatin1String(column));
  const auto run = [&] {
    platform::RowSet rows = db.query(sql, {value});
    int n = 0;
    while (rows.next()) ++n;
    return n;
  };
  int n = run();  // warm-up
  for (auto _ : state) n = run();
  state.counters["rows"] = n;
}
void BM_LookUpArtist(benchmark::State& s) { LookUp(s, "artist", ArtistName(1234).toUpper()); }
void BM_LookUpAlbum(benchmark::State& s) { LookUp(s, "album", AlbumName(77)); }
void BM_LookUpGenre(benchmark::State& s) { LookUp(s, "genre", kGenres[1]); }
BENCHMARK(BM_LookUpArtist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpAlbum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpGenre)->Unit(benchmark::kMillisecond);

void Fill(benchmark::State& state, int Volumes) {
  Library& l = Shared();
  TKZRDBEContainer list(nullptr, nullptr, QStringLiteral("Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal"), false,
                        false);
  QStringList marks;
  QVariantList values;
  for (int v = 0; v < Volumes; ++v) {
    marks << QStringLiteral("?");
    values << l.volumes[size_t(VolumeCount() / 2 + v) % l.volumes.size()];
  }
  const QString query =
      TKZRDBEContainer::StandardRowQuery() + QStringLiteral(" WHERE tblDetail.alias_id IN (%1)").arg(marks.join(u','));
  list.LoadRowsQuietly(l.module->Database(), query, values, QString());  // warm-up
  for (auto _ : state) list.LoadRowsQuietly(l.module->Database(), query, values, QString());
  state.counters["rows"] = list.GetCount();
}
void BM_FillOneVolume(benchmark::State& s) { Fill(s, 1); }
void BM_FillFiveVolumes(benchmark::State& s) { Fill(s, 5); }
BENCHMARK(BM_FillOneVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFiveVolumes)->Unit(benchmark::kMillisecond);

// The "All" search as the search page runs it: the query builder's condition for one text
// in each of its 18 text columns (path and file name among them), behind the result list's
// row query, into a result list with its progress (which wants the count of rows before it
// looks for their files).
void AllSearch(benchmark::State& state, const QString& text) {
  Library& l = Shared();
  TCustomQuery search;
  search.All = text;
  const TItemQuery query = CustomQuery::BuildDetailQuery(search);
  const QString sql = DBEListCommands::ItemQuerySql(query);
  TKZRDBEContainer list(nullptr, nullptr, QStringLiteral("Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal"), false,
                        false);
  int counted = 0;
  list.OnStartProgress = [&counted](int Max, int, const QString&) { counted = Max; };
  list.OnProgress = [](int, const QString&) {};
  list.OnQueryCancel = [] { return false; };
  // The first pass warms up.
  static QStringList warm;
  if (!warm.contains(text)) {
    list.LoadRows(l.module->Database(), sql, query.Values, QString());
    warm << text;
  }
  for (auto _ : state) list.LoadRows(l.module->Database(), sql, query.Values, QString());
  state.counters["found"] = list.GetCount();
  state.counters["counted"] = counted;
  state.counters["load"] = LoadAverage();
}
// A title's word and number: the digits and blank refuse most texts unread.
void BM_AllSearch(benchmark::State& s) { AllSearch(s, QStringLiteral("песня 4242")); }
// A word in Latin letters that no track holds.
void BM_AllSearchLatinWord(benchmark::State& s) { AllSearch(s, QStringLiteral("beatles")); }
BENCHMARK(BM_AllSearch)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(Spread);
BENCHMARK(BM_AllSearchLatinWord)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(Spread);

// The first one's statement stepped through alone: one pass over the table.
void BM_AllSearchStatement(benchmark::State& state) {
  TCustomQuery search;
  search.All = QStringLiteral("песня 4242");
  const TItemQuery query = CustomQuery::BuildDetailQuery(search);
  platform::Command statement = Shared().module->Database().prepare(DBEListCommands::ItemQuerySql(query));
  const auto run = [&] {
    for (qsizetype i = 0; i < query.Values.size(); ++i) statement.bind(int(i + 1), query.Values[i]);
    platform::RowSet rows = statement.query();
    int n = 0;
    while (rows.next()) ++n;
    return n;
  };
  int n = run();  // warm-up
  for (auto _ : state) n = run();
  state.counters["found"] = n;
}
BENCHMARK(BM_AllSearchStatement)->Unit(benchmark::kMillisecond);

// On the shared library after the reads: it loses a volume.
void BM_DeleteVolume(benchmark::State& state) {
  Library& l = Shared();
  int deleted = 0;
  for (auto _ : state) {
    platform::Transaction t(l.module->Database());
    l.module->Database().execute(QStringLiteral("DELETE FROM tblAliases WHERE alias_id = ?"),
                                 {l.volumes[size_t(1 + deleted++)]});
    l.module->DeleteOrphanMixes();
    t.commit();
  }
}
BENCHMARK(BM_DeleteVolume)->Iterations(1)->Unit(benchmark::kMillisecond);

// A volume of real files on disk, added once to the shared library's first volume.
struct SyncVolume {
  Library& library = Shared();
  QString folder;
  qint64 volume = 0;
  SyncVolume() {
    folder = library.sandbox.dir.path() + "/sync";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg25_l3_mono.mp3");
    QStringList files;
    for (int i = 0; i < kSyncFiles; ++i) {
      const QString name = QStringLiteral("%1/трек %2.mp3").arg(folder).arg(i, 5, 10, QChar(u'0'));
      QFile::copy(source, name);
      files << name;
    }
    volume = library.volumes[0];
    library.module->Database().execute(QStringLiteral("DELETE FROM tblDetail WHERE alias_id = ?"), {volume});
    library.module->AddFilesToVolume(volume, files, false);
  }
};

void BM_SyncUnchanged(benchmark::State& state) {
  SyncVolume s;
  s.library.module->SynchronizeVolume(s.volume, true, {s.folder});  // warm-up
  for (auto _ : state) s.library.module->SynchronizeVolume(s.volume, true, {s.folder});
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMillisecond);

void BM_SyncOnePercentChanged(benchmark::State& state) {
  SyncVolume s;
  s.library.module->SynchronizeVolume(s.volume, true, {s.folder});  // warm-up
  for (auto _ : state) {
    state.PauseTiming();
    const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg25_l3_mono.mp3");
    for (int i = 0; i < kSyncFiles / 100; ++i) {
      const QString base = QStringLiteral("%1/трек %2.mp3").arg(s.folder);
      QFile f(base.arg(i * 100, 5, 10, QChar(u'0')));
      f.open(QIODevice::ReadWrite);
      f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 - i), QFileDevice::FileModificationTime);
      QFile::remove(base.arg(i * 100 + 1, 5, 10, QChar(u'0')));
      QFile::copy(source, QStringLiteral("%1/neu %2-%3.mp3").arg(s.folder).arg(state.iterations()).arg(i));
    }
    state.ResumeTiming();
    s.library.module->SynchronizeVolume(s.volume, true, {s.folder});
  }
}
BENCHMARK(BM_SyncOnePercentChanged)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main window on the library, until it is settled: shown, events handled, no list busy.
bool Settled(const TVantorMainForm& form) {
  for (const TKZRContainer* container : form.findChildren<TKZRContainer*>())
    if (container->IsBusy()) return false;
  return true;
}
double SettleSeconds(TVantorMainForm& form, const QElapsedTimer& clock) {
  QCoreApplication::processEvents();
  const QDeadlineTimer deadline(120000);
  while (!Settled(form) && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return double(clock.nsecsElapsed()) / 1e9;
}

// The start (constructor to a settled first activation), then the database explorer's
// opening from its menu command; one of them is timed (the clocks are paused for the
// rest), and the first pass warms up with an untimed round.
void StartAndOpenExplorer(benchmark::State& state, bool Explorer) {
  Library& l = Shared();
  if (!l.sandbox.error.isEmpty()) {
    state.SkipWithError(qPrintable(l.sandbox.error));
    return;
  }
  // One round; when Clocked, the clocks run only while the timed step runs. False when the
  // main window has no command that opens the explorer.
  const auto round = [&](bool Clocked, double& Timed) {
    const auto clocks = [&](bool On) {
      if (!Clocked) return;
      if (On)
        state.ResumeTiming();
      else
        state.PauseTiming();
    };
    if (Explorer) clocks(false);
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TVantorMainForm>();
    form->show();
    const double start = SettleSeconds(*form, clock);
    clocks(Explorer);
    auto* command = form->findChild<QAction*>(QStringLiteral("actCreateDBExplorerView"));
    double open = 0;
    if (command) {
      clock.restart();
      command->trigger();
      open = SettleSeconds(*form, clock);
    }
    if (Explorer) clocks(false);
    // The compaction on exit would rewrite the whole file under the shared module.
    if (TVantorDataModule* module = form->GetVantorDataModule()) module->CompactOnExit = false;
    form.reset();
    QCoreApplication::processEvents();
    clocks(true);
    Timed = Explorer ? open : start;
    return command != nullptr;
  };
  double timed = 0;
  static bool warm = false;
  if (!warm && !round(false, timed)) {
    state.SkipWithError("the main window has no command actCreateDBExplorerView");
    return;
  }
  warm = true;
  for (auto _ : state) {
    round(true, timed);
    state.SetIterationTime(timed);
  }
  state.counters["load"] = LoadAverage();
}
void BM_ProgramStart(benchmark::State& s) { StartAndOpenExplorer(s, false); }
void BM_DatabaseExplorerOpen(benchmark::State& s) { StartAndOpenExplorer(s, true); }
BENCHMARK(BM_ProgramStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(Spread);
BENCHMARK(BM_DatabaseExplorerOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(Spread);

// ---- One volume of 100,000 and one of 1,000,000 tracks chosen in the database explorer

// A volume of exactly Rows tracks in a library of its own, made once per size from the
// shared library's tracks: moved from the other volumes, and copied when fewer are left
// (the benchmarks before these remove some). Its tracks are shaped as a ripped collection
// (albums of 12 tracks in folders of their own, lengths, sizes, bit rates, track numbers,
// years and file dates) and their files are there (empty), so that every row is looked
// for on disk. Its name.
QString VolumeOfTracks(int Rows) {
  static QHash<int, QString> made;
  if (made.contains(Rows)) return made[Rows];
  Library& l = Shared();
  platform::Connection& db = l.module->Database();
  static qint64 library = -1;
  if (library < 0) {
    library = l.module->AddAudioFileLibrary(QStringLiteral("Тома"));
    // The volume the benchmarks choose between the large ones: one album.
    const qint64 small = l.module->AddVolume(library, QStringLiteral("Малый том"), 0);
    db.execute(QStringLiteral("UPDATE tblDetail SET alias_id = ? WHERE id IN (SELECT id FROM tblDetail ORDER BY id "
                              "DESC LIMIT 12)"),
               {small});
  }
  const QString name = QStringLiteral("Том из %1").arg(Rows);
  const qint64 volume = l.module->AddVolume(library, name, 0);
  platform::Transaction t(db);
  // Tracks of the shared volumes only: the made volumes keep theirs.
  db.execute(QStringLiteral("UPDATE tblDetail SET alias_id = ? WHERE id IN (SELECT tblDetail.id FROM tblDetail "
                            "INNER JOIN tblAliases ON tblDetail.alias_id = tblAliases.alias_id WHERE "
                            "tblAliases.collection_id <> ? ORDER BY tblDetail.id LIMIT ?)"),
             {volume, library, Rows});
  QStringList columns;
  platform::RowSet info = db.query(QStringLiteral("PRAGMA table_info(tblDetail)"));
  while (info.next())
    if (info.text(1) != QLatin1String("id") && info.text(1) != QLatin1String("alias_id")) columns << info.text(1);
  const QString list = columns.join(QStringLiteral(", "));
  for (;;) {
    platform::RowSet count = db.query(QStringLiteral("SELECT count(*) FROM tblDetail WHERE alias_id = ?"), {volume});
    count.next();
    const qint64 missing = Rows - count.integer(0);
    if (missing <= 0) break;
    db.execute(QStringLiteral("INSERT INTO tblDetail (alias_id, %1) SELECT alias_id, %1 FROM tblDetail WHERE "
                              "alias_id = ? LIMIT ?")
                   .arg(list),
               {volume, missing});
  }
  const QString root = l.sandbox.dir.path() + QStringLiteral("/тома/%1").arg(Rows);
  db.execute(QStringLiteral(
                 "UPDATE tblDetail SET path = ? || '/альбом ' || (id / 12), songlength = 120 + id % 360, "
                 "filesize = 2000000 + id * 7919 % 9000000, bitrate = 128 + 32 * (id % 7), frequency = 44100, "
                 "track = CAST(id % 12 + 1 AS TEXT), recyear = 1960 + id % 60, file_timestamp = "
                 "((30 + id % 14) << 25) | ((id % 12 + 1) << 21) | ((id % 28 + 1) << 16) | ((id % 24) << 11) | "
                 "((id % 60) << 5) | (id % 30) WHERE alias_id = ?"),
             {root, volume});
  t.commit();
  QString folder;
  platform::RowSet files = db.query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE alias_id = ?"), {volume});
  while (files.next()) {
    if (files.text(0) != folder) {
      folder = files.text(0);
      QDir().mkpath(folder);
    }
    QFile(folder + u'/' + files.text(1)).open(QIODevice::WriteOnly);
  }
  made.insert(Rows, name);
  return name;
}

// The CPU time of every thread of the process so far, in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Counts the paints of a widget.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* Widget) { Widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The child of Parent (the top level when invalid) that shows Text; invalid when none.
QModelIndex ChildWithText(const QAbstractItemModel& Model, const QModelIndex& Parent, const QString& Text) {
  for (int row = 0; row < Model.rowCount(Parent); ++row)
    if (Model.index(row, 0, Parent).data().toString() == Text) return Model.index(row, 0, Parent);
  return {};
}

// A row of a tree clicked with the mouse, as the user chooses it.
void Click(QTreeView& Tree, const QModelIndex& Index) {
  Tree.scrollTo(Index);
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, Tree.visualRect(Index).center());
}

// The database explorer's advanced view on the main window, the library of the made volumes
// expanded in its tree. A round: a click on the small volume (which empties the list of
// the large one), then on the large volume, until its list is read, shown and painted.
// Timed: the second click, its wall time and the main thread's CPU time ("CPU"), and the
// CPU time of every thread meanwhile, the thread that reads the rows included
// ("process_cpu_ms"). Over both clicks and the freeing of the emptied list between them:
// the longest stretch in which the event loop did not run ("longest_gap_ms"). The first
// round warms up untimed.
void OpenVolume(benchmark::State& state, int Rows) {
  Library& l = Shared();
  if (!l.sandbox.error.isEmpty()) {
    state.SkipWithError(qPrintable(l.sandbox.error));
    return;
  }
  const QString name = VolumeOfTracks(Rows);
  auto form = std::make_unique<TVantorMainForm>();
  form->resize(1280, 900);
  form->show();
  QElapsedTimer clock;
  clock.start();
  SettleSeconds(*form, clock);
  form->actCreateDBExplorerView->trigger();
  SettleSeconds(*form, clock);
  auto* view = form->findChild<TDBEViewBaseFrame*>();
  if (!view) {
    state.SkipWithError("the database explorer did not open");
    return;
  }
  view->actLibraryVolumeView->trigger();
  SettleSeconds(*form, clock);
  QTreeView& tree = *view->DBELibraryVolumeFrame1->LibraryVolumeTree;
  const QModelIndex library = ChildWithText(*tree.model(), {}, QStringLiteral("Тома"));
  tree.expand(library);
  QCoreApplication::processEvents();
  const QPersistentModelIndex small(ChildWithText(*tree.model(), library, QStringLiteral("Малый том")));
  const QPersistentModelIndex large(ChildWithText(*tree.model(), library, name));
  TKZRContainer& list = *view->GetContainer();
  PaintCount painted(list.Tree()->viewport());
  double longestGap = 0;
  double processCpu = 0;  // of the last round's second click, every thread's
  // A click made from the running event loop, as the window system's clicks come, which
  // then runs until Done (checked as the events come; the watch's timer comes every 10 ms).
  const auto clickInLoop = [&](const QModelIndex& Index, const std::function<bool()>& Done) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { Click(tree, Index); });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (Done()) loop.quit();
    });
    check.start(1);
    loop.exec();
  };
  // One round; false when the list did not show the large volume's tracks.
  const auto round = [&](bool Clocked) {
    if (Clocked) state.PauseTiming();
    Unanswered watch;
    // The emptied list is freed meanwhile, a slice at a time (a second for each million rows
    // is ample).
    QElapsedTimer freeing;
    freeing.start();
    const QDeadlineTimer smallDeadline(600000);
    clickInLoop(small, [&] {
      return (!list.IsBusy() && freeing.hasExpired(qMax(500, Rows / 1000))) || smallDeadline.hasExpired();
    });
    const int paintsBefore = painted.paints;
    if (Clocked) state.ResumeTiming();
    clock.restart();
    const double processBefore = ProcessCpuMs();
    const QDeadlineTimer deadline(600000);
    clickInLoop(large, [&] {
      return (!list.IsBusy() && list.GetCount() == Rows && painted.paints != paintsBefore) || deadline.hasExpired();
    });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    processCpu = ProcessCpuMs() - processBefore;
    if (Clocked) state.PauseTiming();
    longestGap = std::max(longestGap, double(watch.LongestMs()));
    if (Clocked) {
      state.SetIterationTime(seconds);
      state.ResumeTiming();
    }
    return list.GetCount() == Rows;
  };
  if (!round(false)) {
    state.SkipWithError("the volume's tracks were not listed");
    return;
  }
  longestGap = 0;
  for (auto _ : state) round(true);
  state.counters["rows"] = list.GetCount();
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["process_cpu_ms"] = processCpu;
  state.counters["load"] = LoadAverage();
  if (TVantorDataModule* module = form->GetVantorDataModule()) module->CompactOnExit = false;
  form.reset();
  QCoreApplication::processEvents();
}
void BM_OpenVolume100k(benchmark::State& s) { OpenVolume(s, 100000); }
void BM_OpenVolume1M(benchmark::State& s) { OpenVolume(s, 1000000); }
BENCHMARK(BM_OpenVolume100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(Spread);
BENCHMARK(BM_OpenVolume1M)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // Headless unless a platform was chosen: the bench measures the window's work, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::printf("%d tracks in %d volumes\n", TrackCount(), VolumeCount());
  RunBenchmarksWithLoad();
  benchmark::Shutdown();
  SharedSlot().reset();  // the library's folder goes with it
  FolderLibrarySlot().reset();
  return 0;
}
