// The library database at the size of a long-used collection: 100,000 tracks whose names
// are not Latin-1, in five volumes of 20,000.
// - adding them from tag data, in transactions (the add routes' column building and insert);
// - look-ups by artist, album and genre (what the views ask most);
// - one 20,000-track volume and the whole library into the result list;
// - the "All" search: one text against 18 columns with LIKE;
// - deleting a 20,000-track volume;
// - synchronising a 10,000-file volume unchanged, and with 1 % changed, removed and added.
// Goals: adds <= 4 s, look-ups < 100 ms, volume fill < 0.5 s, whole library < 2 s,
// search < 300 ms, delete < 1 s, unchanged sync < 1 s.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/RegVantor.h"
#include "library/KZRDBEContainer.h"
#include "library/VantorDataModule.h"
#include "platform/database.h"
#include "platform/registry.h"
#include "tags/MP3Object.h"
#include "bench/qt_benchmark_main.h"

namespace {

constexpr int kTracks = 100000;
constexpr int kVolumes = 5;
constexpr int kSyncFiles = 10000;

const QStringList kGenres{"Электроника", "ロック", "Jazz", "Ελληνικά", "Hip-Hop", "民谣", "Klassik", "Ambient"};

QString ArtistName(int i) { return QStringLiteral("Артист №%1 ♫").arg(i % 5000); }
QString AlbumName(int i) { return QStringLiteral("アルバム %1 – Ω").arg(i % 8000); }

// A sandboxed user whose data folder holds the library.
struct Sandbox {
  QTemporaryDir dir;
  Sandbox() {
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/share").toLocal8Bit());
    platform::Registry reg;
    for (const TRequiredRegistryKey& k : TRegVantor::RequiredRegistryKeys())
      reg.createKey(TRegVantor::RootKey() + u'\\' + k.Path);
    reg.setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths"), QStringLiteral("Data"),
                 platform::RegValue::string(dir.path() + "/data/"));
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
    for (int v = 0; v < kVolumes; ++v) volumes.push_back(module->AddVolume(lib, QStringLiteral("Том %1").arg(v), 0));
  }

  void AddAll() {
    TMP3Object tags;
    QElapsedTimer clock;
    clock.start();
    const int perVolume = kTracks / kVolumes;
    for (int v = 0; v < kVolumes; ++v) {
      platform::Transaction t(module->Database());
      for (int i = v * perVolume; i < (v + 1) * perVolume; ++i) {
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

Library& Shared() {
  static Library* library = [] {
    auto* l = new Library;
    l->AddAll();
    return l;
  }();
  return *library;
}

void BM_AddTracksFromTagData(benchmark::State& state) {
  for (auto _ : state) {
    Library fresh;
    fresh.AddAll();
    state.SetIterationTime(fresh.addSeconds);
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_AddTracksFromTagData)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void LookUp(benchmark::State& state, const char* column, const QString& value) {
  platform::Connection& db = Shared().module->Database();
  int n = 0;
  for (auto _ : state) {
    platform::RowSet rows = db.query(
        QStringLiteral("SELECT id, title FROM tblDetail WHERE %1 = ?").arg(QLatin1String(column)), {value});
    n = 0;
    while (rows.next()) ++n;
  }
  state.counters["rows"] = n;
}
void BM_LookUpArtist(benchmark::State& s) { LookUp(s, "artist", ArtistName(1234).toUpper()); }
void BM_LookUpAlbum(benchmark::State& s) { LookUp(s, "album", AlbumName(77)); }
void BM_LookUpGenre(benchmark::State& s) { LookUp(s, "genre", kGenres[1]); }
BENCHMARK(BM_LookUpArtist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpAlbum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpGenre)->Unit(benchmark::kMillisecond);

void Fill(benchmark::State& state, bool OneVolume) {
  Library& l = Shared();
  TKZRDBEContainer list(nullptr, nullptr, QStringLiteral("Software\\Quorvel Design\\Vantor2\\DBE\\View\\Normal"), false,
                        false);
  const QString query = TKZRDBEContainer::StandardRowQuery() +
                        (OneVolume ? QStringLiteral(" WHERE tblDetail.alias_id = ?") : QString());
  const QVariantList values = OneVolume ? QVariantList{l.volumes[2]} : QVariantList{};
  for (auto _ : state) list.LoadRowsQuietly(l.module->Database(), query, values, QString());
  state.counters["rows"] = list.GetCount();
}
void BM_FillOneVolume(benchmark::State& s) { Fill(s, true); }
void BM_FillWholeLibrary(benchmark::State& s) { Fill(s, false); }
BENCHMARK(BM_FillOneVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWholeLibrary)->Unit(benchmark::kMillisecond);

void BM_AllSearch(benchmark::State& state) {
  static const char* columns[] = {"artist", "title", "album", "subtitle", "remix", "genre", "comment", "composer",
                                  "lyricist", "band_orch", "conductor", "publisher", "copyright", "encoded_by",
                                  "featured_artist", "mood", "tempo", "org_artist"};
  QStringList terms;
  for (const char* c : columns) terms << QStringLiteral("%1 LIKE ?1").arg(QLatin1String(c));
  platform::Connection& db = Shared().module->Database();
  platform::Command search = db.prepare(QStringLiteral("SELECT id FROM tblDetail WHERE ") + terms.join(" OR "));
  for (auto _ : state) {
    search.bind(1, QStringLiteral("%песня 4242%"));
    platform::RowSet rows = search.query();
    int n = 0;
    while (rows.next()) ++n;
    state.counters["found"] = n;
  }
}
BENCHMARK(BM_AllSearch)->Unit(benchmark::kMillisecond);

void BM_DeleteVolume(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Library fresh;
    fresh.AddAll();
    state.ResumeTiming();
    platform::Transaction t(fresh.module->Database());
    fresh.module->Database().execute(QStringLiteral("DELETE FROM tblAliases WHERE alias_id = ?"), {fresh.volumes[1]});
    fresh.module->DeleteOrphanMixes();
    t.commit();
  }
}
BENCHMARK(BM_DeleteVolume)->Iterations(1)->Unit(benchmark::kMillisecond);

// A volume of real files on disk, added once.
struct SyncVolume {
  Library library;
  QString folder;
  qint64 volume = 0;
  SyncVolume() {
    folder = library.sandbox.dir.path() + "/sync";
    QDir().mkpath(folder);
    const QString source = QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/streams/cbr_mpeg25_l3_mono.mp3");
    QStringList files;
    for (int i = 0; i < kSyncFiles; ++i) {
      const QString name = QStringLiteral("%1/трек %2.mp3").arg(folder).arg(i, 5, 10, QChar(u'0'));
      QFile::copy(source, name);
      files << name;
    }
    volume = library.volumes[0];
    library.module->AddFilesToVolume(volume, files, false);
  }
};

void BM_SyncUnchanged(benchmark::State& state) {
  SyncVolume s;
  for (auto _ : state) s.library.module->SynchronizeVolume(s.volume, true, {s.folder});
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMillisecond);

void BM_SyncOnePercentChanged(benchmark::State& state) {
  SyncVolume s;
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

}  // namespace

VANTOR_QT_BENCHMARK_MAIN(QCoreApplication)
