// The basic report of a 5,000-track volume (one library, one volume, 500 album folders of
// ten files, every tag column of the default report ticked, every element shown), built
// through the report window's own commands in a sandboxed user with the shipped settings:
// - text and HTML written to a file ("Create Report");
// - the HTML preview in the program's own preview window, until it shows the report's
//   last row (the preview without a desktop program to open the file);
// - a PDF of the HTML report and of the text report.
// The album report of a library of 5,000 tracks in 500 albums, from the album view's command
// ("Create Artist/Album report..."):
// - the command until its dialog shows (every entry's artist, summary and cover read);
// - "Create Report" of every album as HTML (covers exported beside the page) and as a PDF
//   (covers inside), with a cover for every album and with none.
// Goals: the HTML report and its preview in about a second, a PDF in a few seconds; the same
// for the album report.
//
// Each pass's row gives its wall time ("Time"), the CPU time of the process ("CPU") and the
// machine's load after it; the _min, _median and _max rows give the spread.
//
//   QT_QPA_PLATFORM=offscreen report_bench
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

#include "bench/bench_user.h"
#include "bench/qt_benchmark_main.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "core/VantorDataModule.h"
#include "library/AlbumListReportBaseFormUnit.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/DBEAlbumViewFrameUnit.h"
#include "library/ReportPreviewForm.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"

namespace {

constexpr int kTracks = 5000;
constexpr int kPerAlbum = 10;
constexpr int kPasses = 5;
constexpr int kAlbums = kTracks / kPerAlbum;

// A list filled from ready-made records, as a database explorer's list is after its query.
class ReportList : public TKZRContainer {
 public:
  ReportList() : TKZRContainer(nullptr, nullptr, QStringLiteral("Software\\Quorvel Design\\Vantor2\\Bench"), false, false) {}
  void AddFile(const QString&) override {}
  void Fill() {
    std::vector<std::unique_ptr<TKZRNode>> nodes;
    for (int i = 0; i < kTracks; ++i) {
      auto node = std::make_unique<TKZRNode>();
      TKZRNodeData& d = node->Data;
      const int album = i / kPerAlbum;
      d.Available = d.TagsRead = true;
      d.Library = QStringLiteral("Records");
      d.Volume = QStringLiteral("Shelf");
      d.Artist = QStringLiteral("Artist %1").arg(album / 4);
      d.Album = QStringLiteral("Album Number %1").arg(album);
      d.Path = QStringLiteral("/music/%1/%2/").arg(d.Artist, d.Album);
      d.Title = QStringLiteral("Song Title %1").arg(i);
      d.FileName = QStringLiteral("%1 - %2.mp3").arg(i % kPerAlbum + 1, 2, 10, QChar(u'0')).arg(d.Title);
      d.Genre = QStringLiteral("Electronic");
      d.Composer = QStringLiteral("Composer %1").arg(album % 37);
      d.Comment = QStringLiteral("Comment text");
      d.Track = QStringLiteral("%1/%2").arg(i % kPerAlbum + 1).arg(kPerAlbum);
      d.BPM = QString::number(90 + i % 60);
      d.FileSize = 4000000 + i * 17;
      d.LengthSeconds = 180 + i % 120;
      d.Bitrate = 192;
      d.RecordingYear = d.ReleaseYear = 1990 + album % 30;
      d.TagKinds = 3;
      nodes.push_back(std::move(node));
    }
    model_->Append(std::move(nodes));
  }
};

// What the pass asked for: a file name, or nothing when the dialog should not be asked.
class SaveAs : public platform::Dialogs {
 public:
  QString name;
  void ShowMessage(const QString&) override {}
  platform::MsgButton MessageDlg(const QString&, platform::MsgType, platform::MsgButtons) override {
    return platform::MsgButton::OK;
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
  bool SaveFileName(const QString&, const QString&, const QString&, QString& FileName) override {
    FileName = name;
    return true;
  }
};

struct Scene {
  QTemporaryDir dir;
  QString error;
  std::unique_ptr<TRegVantor> settings;
  std::unique_ptr<TGeneralDataModule> general;
  std::unique_ptr<ReportList> list;

  Scene() {
    if (!MakeBenchUser(dir.path(), &error)) return;
    settings = std::make_unique<TRegVantor>();
    general = std::make_unique<TGeneralDataModule>(nullptr);
    list = std::make_unique<ReportList>();
    list->Fill();
  }

  // A new report window on the list, shown in the given format with the defaults.
  std::unique_ptr<TBasicReportBaseForm> Window(bool Html) {
    auto form = std::make_unique<TBasicReportBaseForm>(nullptr, 2, list.get(), settings.get());
    form->CacheFolder = dir.path() + u'/';
    form->ProgressModule = general.get();
    form->show();
    (Html ? form->HTMLRadioButton : form->TextRadioButton)->click();
    return form;
  }
};

std::unique_ptr<Scene> theScene;
Scene& scene() {
  if (!theScene) theScene = std::make_unique<Scene>();
  return *theScene;
}

// The album passes' library, in the same sandboxed user: two libraries of one volume each,
// "Covered" with a cover for every album (each its own picture, stored as the album view's
// "Add/Replace Picture" stores it) and "Bare" with none, each 5,000 tracks in 500 albums of
// ten, and the album view on it.
struct AlbumScene {
  QString error;
  std::unique_ptr<TVantorDataModule> module;
  std::unique_ptr<TDBEAlbumViewFrame> frame;

  AlbumScene() {
    Scene& s = scene();
    if (!s.error.isEmpty()) {
      error = s.error;
      return;
    }
    module = std::make_unique<TVantorDataModule>(nullptr, QStringLiteral("/dev/cdrom"), s.settings.get());
    module->CompactOnExit = false;
    TMP3Object tags;
    for (const QString& name : {QStringLiteral("Covered"), QStringLiteral("Bare")}) {
      const qint64 volume = module->AddVolume(module->AddAudioFileLibrary(name), name + QStringLiteral(" Shelf"), 0);
      platform::Transaction all(module->Database());
      for (int i = 0; i < kAlbums * kPerAlbum; ++i) {
        const int album = i / kPerAlbum;
        tags.Clear();
        tags.ID3v2Tag->HasTag = true;
        tags.SetArtist(QStringLiteral("%1 Artist %2").arg(name).arg(album / 4));
        tags.SetAlbum(QStringLiteral("%1 Album Number %2").arg(name).arg(album));
        tags.SetTitle(QStringLiteral("Song Title %1").arg(i));
        module->InsertTrackRecord(volume, QStringLiteral("/music/%1/%2/%3.mp3").arg(name).arg(album).arg(i), tags);
      }
      all.commit();
      if (name != QStringLiteral("Covered")) continue;
      const QString cover = s.dir.filePath(QStringLiteral("cover.png"));
      for (int album = 0; album < kAlbums; ++album) {
        QImage picture(500, 500, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor::fromHsv(album * 7 % 360, 160, 200));
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(album));
        painter.end();
        picture.save(cover);
        module->SetAlbumPicture(cover, QStringLiteral("Covered Album Number %1").arg(album),
                                QStringLiteral("Covered Artist %1").arg(album / 4), volume, -1);
      }
    }
    frame = std::make_unique<TDBEAlbumViewFrame>(nullptr, nullptr, nullptr, module.get());
    frame->Reload();
  }

  // The view narrowed to one library's albums.
  void Show(const QString& Library) {
    frame->TypeComboBox->setCurrentIndex(1);
    frame->SpecCollectionComboBox->setCurrentText(Library);
  }
};

std::unique_ptr<AlbumScene> theAlbums;
AlbumScene& albums() {
  if (!theAlbums) theAlbums = std::make_unique<AlbumScene>();
  return *theAlbums;
}

// "Create Artist/Album report..." on one library's albums; Drive works the dialog it shows
// under the progress window of the scene's general module.
bool RunAlbumReport(AlbumScene& a, const std::function<void(TAlbumListReportBaseForm&)>& Drive) {
  bool shown = false;
  a.frame->RunReport = [&](QDialog& dialog) {
    auto* report = qobject_cast<TAlbumListReportBaseForm*>(&dialog);
    if (!report || report->ItemsCheckListBox->count() != kAlbums) return int(QDialog::Rejected);
    shown = true;
    report->ProgressModule = scene().general.get();
    report->show();
    Drive(*report);
    return int(QDialog::Accepted);
  };
  a.frame->actReport->trigger();
  return shown;
}

// The album view's command until its dialog shows every album.
void BM_AlbumReportCommand(benchmark::State& state) {
  AlbumScene& a = albums();
  if (!a.error.isEmpty()) {
    state.SkipWithError(qPrintable(a.error));
    return;
  }
  a.Show(QStringLiteral("Covered"));
  for (auto _ : state) {
    // The entries are read afresh each pass, as after a reload.
    a.frame->Reload();
    QElapsedTimer clock;
    clock.start();
    const bool shown = RunAlbumReport(a, [&](TAlbumListReportBaseForm&) {
      state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    });
    if (!shown) state.SkipWithError("the dialog did not offer every album");
  }
  state.counters["albums"] = kAlbums;
}

// "Create Report" of every album of a library into FileName, timed from the click to its end.
void AlbumReport(benchmark::State& state, const QString& Library, const QString& FileName) {
  AlbumScene& a = albums();
  if (!a.error.isEmpty()) {
    state.SkipWithError(qPrintable(a.error));
    return;
  }
  const QString target = scene().dir.filePath(FileName);
  a.Show(Library);
  for (auto _ : state) {
    const bool shown = RunAlbumReport(a, [&](TAlbumListReportBaseForm& report) {
      report.DestinationDirectoryEdit->setText(target);
      QFile::remove(target);
      QElapsedTimer clock;
      clock.start();
      report.Button1->click();
      state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    });
    if (!shown) state.SkipWithError("the dialog did not offer every album");
    else if (QFileInfo(target).size() == 0) state.SkipWithError("no report was written");
  }
  // The covers exported beside an HTML page, one folder per name, are not kept between passes.
  QDir(AlbumReportPictureFolder(target)).removeRecursively();
  state.counters["albums"] = kAlbums;
}

void BM_AlbumReportHtmlCovers(benchmark::State& state) {
  AlbumReport(state, QStringLiteral("Covered"), QStringLiteral("albums.html"));
}
void BM_AlbumReportHtmlNoCovers(benchmark::State& state) {
  AlbumReport(state, QStringLiteral("Bare"), QStringLiteral("bare.html"));
}
void BM_AlbumReportPdfCovers(benchmark::State& state) {
  AlbumReport(state, QStringLiteral("Covered"), QStringLiteral("albums.pdf"));
}
void BM_AlbumReportPdfNoCovers(benchmark::State& state) {
  AlbumReport(state, QStringLiteral("Bare"), QStringLiteral("bare.pdf"));
}

// "Create Report" into FileName in the given format, timed from the click to its end.
void CreateReport(benchmark::State& state, const QString& FileName, bool Html) {
  Scene& s = scene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  SaveAs dialogs;
  dialogs.name = s.dir.filePath(FileName);
  platform::Dialogs* previous = platform::setDialogs(&dialogs);
  for (auto _ : state) {
    auto form = s.Window(Html);
    QElapsedTimer clock;
    clock.start();
    form->Button1->click();
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (QFileInfo(dialogs.name).size() == 0) state.SkipWithError("no report was written");
  }
  platform::setDialogs(previous);
  state.counters["rows"] = kTracks;
}

void BM_ReportText(benchmark::State& state) { CreateReport(state, QStringLiteral("report.txt"), false); }
void BM_ReportHtml(benchmark::State& state) { CreateReport(state, QStringLiteral("report.html"), true); }
void BM_ReportPdfOfHtml(benchmark::State& state) { CreateReport(state, QStringLiteral("html.pdf"), true); }
void BM_ReportPdfOfText(benchmark::State& state) { CreateReport(state, QStringLiteral("text.pdf"), false); }

// "Preview Report" in HTML without a desktop program for the file: from the click until the
// program's own preview has shown its last rows.
void BM_ReportHtmlPreview(benchmark::State& state) {
  Scene& s = scene();
  if (!s.error.isEmpty()) {
    state.SkipWithError(qPrintable(s.error));
    return;
  }
  for (auto _ : state) {
    auto form = s.Window(true);
    form->OpenFile = [](const QString&) { return false; };
    QElapsedTimer clock;
    clock.start();
    form->PreviewButton->click();
    TReportPreviewForm* preview = form->findChild<TReportPreviewForm*>();
    if (!preview) {
      state.SkipWithError("no preview was shown");
      break;
    }
    QApplication::processEvents();
    auto* area = preview->findChild<QAbstractScrollArea*>();
    if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    preview->grab();
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    delete preview;
  }
  state.counters["rows"] = kTracks;
}

void Passes(benchmark::internal::Benchmark* Bench) {
  const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  const auto greatest = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  Bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kPasses);
  Bench->ComputeStatistics("min", least)->ComputeStatistics("max", greatest);
}

}  // namespace

BENCHMARK(BM_ReportText)->Apply(Passes);
BENCHMARK(BM_ReportHtml)->Apply(Passes);
BENCHMARK(BM_ReportHtmlPreview)->Apply(Passes);
BENCHMARK(BM_ReportPdfOfHtml)->Apply(Passes);
BENCHMARK(BM_ReportPdfOfText)->Apply(Passes);
BENCHMARK(BM_AlbumReportCommand)->Apply(Passes);
BENCHMARK(BM_AlbumReportHtmlCovers)->Apply(Passes);
BENCHMARK(BM_AlbumReportHtmlNoCovers)->Apply(Passes);
BENCHMARK(BM_AlbumReportPdfCovers)->Apply(Passes);
BENCHMARK(BM_AlbumReportPdfNoCovers)->Apply(Passes);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  theAlbums.reset();
  theScene.reset();
  benchmark::Shutdown();
  return 0;
}
