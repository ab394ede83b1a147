// The basic report of a 5,000-track volume (one library, one volume, 500 album folders of
// ten files, every tag column of the default report ticked, every element shown), built
// through the report window's own commands in a sandboxed user with the shipped settings:
// - text and HTML written to a file ("Create Report");
// - the HTML preview in the program's own preview window, until it shows the report's
//   last row (the preview without a desktop program to open the file);
// - a PDF of the HTML report and of the text report.
// Goals: the HTML report and its preview in about a second, a PDF in a few seconds.
//
// Each pass's row gives its wall time ("Time"), the CPU time of the process ("CPU") and the
// machine's load after it; the _min, _median and _max rows give the spread.
//
//   QT_QPA_PLATFORM=offscreen report_bench
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

#include "bench/qt_benchmark_main.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/ReportPreviewForm.h"
#include "platform/dialogs.h"

namespace {

constexpr int kTracks = 5000;
constexpr int kPerAlbum = 10;
constexpr int kPasses = 5;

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
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      qputenv(name, QString(dir.path() + u'/' + QLatin1String(name)).toLocal8Bit());
    if (!InstallSettingsTree(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"), &error))
      return;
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

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RunBenchmarksWithLoad();
  theScene.reset();
  benchmark::Shutdown();
  return 0;
}
