// The basic report of a large volume as the real main window opens it from the database
// explorer ("Basic Report..."): built under the progress window, which counts its rows and
// whose Cancel stops it (as Escape or the close box of the report window do) with nothing
// written; built whole it is a PDF that poppler reads; without a desktop program the preview
// shows it in the program's own window. Two of the files are made by lame and titled by
// python3-mutagen, the others are records of the library.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "core/VantorDataModule.h"
#include "library/BasicReportBaseFormUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/ReportPreviewForm.h"
#include "library/ReportSheetView.h"
#include "main_form_fixture.h"
#include "report_build_watch.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "platform/database.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/screenshot.h"
#include "support/tree_walk.h"
#include "tags/MP3Object.h"

namespace {

constexpr int kRecords = 1500;

// Counts the progress windows shown while it lives.
class ProgressWindowsShown : public QObject {
 public:
  ProgressWindowsShown() { qApp->installEventFilter(this); }
  ~ProgressWindowsShown() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && qobject_cast<TProgressFormEx*>(Watched)) ++count;
    return QObject::eventFilter(Watched, Event);
  }
};

class DatabaseExplorerReport : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(out.isValid());
  }
  void TearDown() override {
    form.reset();
    MainWindow::TearDown();
  }

  // The window on the database explorer's volume "Disc": two tagged files and kRecords
  // records, all in its list. The records' folders lie beside the files' folder, under the
  // test's own home, and sort before it wherever that home is.
  void OpenOnLargeVolume() {
    const QString music = home + "/music";
    const QString shelf = home + "/a-shelf";
    WriteTaggedSong(music + "/first.mp3", "Mutagen Title One");
    WriteTaggedSong(music + "/second.mp3", "Mutagen Title Two");
    form = Open();
    form->show();
    TVantorDataModule* library = form->GetVantorDataModule();
    const qint64 volume =
        library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0);
    ASSERT_TRUE(library->AddFilesToVolume(volume, {music + "/first.mp3", music + "/second.mp3"}, false));
    {
      platform::Transaction all(library->Database());
      TMP3Object tags;
      for (int i = 0; i < kRecords; ++i) {
        tags.Clear();
        tags.ID3v2Tag->HasTag = true;
        tags.SetArtist(QStringLiteral("Artist %1").arg(i / 50));
        tags.SetTitle(QStringLiteral("Record %1").arg(i));
        tags.SetAlbum(QStringLiteral("Album %1").arg(i / 10));
        const QString path = QStringLiteral("%1/%2/track-%3.mp3").arg(shelf).arg(i / 10).arg(i, 4, 10, QChar('0'));
        library->InsertTrackRecord(volume, path, tags);
      }
      all.commit();
    }
    form->actCreateDBExplorerView->trigger();
    view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
    ASSERT_NE(view, nullptr);
    view->actLibraryVolumeView->trigger();
    QTreeView* tree = view->DBELibraryVolumeFrame1->LibraryVolumeTree;
    tree->setCurrentIndex(TreeWalk{tree}.Find({"Records", "Disc"}));
    QApplication::processEvents();
    ASSERT_EQ(view->GetContainer()->GetCount(), kRecords + 2);
  }

  // "Basic Report..." run as its command runs it; Drive works the report window.
  void RunReport(const std::function<void(TBasicReportBaseForm&)>& Drive) {
    int runs = 0;
    form->ActionDataModule->RunModal = [&](QDialog& tool) {
      ++runs;
      auto* report = dynamic_cast<TBasicReportBaseForm*>(&tool);
      EXPECT_NE(report, nullptr);
      if (!report) return int(QDialog::Rejected);
      // Shown as its command shows it: modal to the whole application.
      report->setWindowModality(Qt::ApplicationModal);
      report->show();
      Drive(*report);
      return int(QDialog::Rejected);
    };
    Named<QAction>(*form->ActionDataModule, "actBasicReport")->trigger();
    EXPECT_EQ(runs, 1);
  }

  QTemporaryDir out;
  std::unique_ptr<TVantorMainForm> form;
  TDBEViewBaseFrame* view = nullptr;
};

// A long build shows its progress and is stopped by the progress window's Cancel, by Escape
// and by the report window's close box: the PDF chosen is left as it was, nothing else is
// written beside it, nothing claims a report, and the report window stays open for the next
// try, which writes the whole report.
TEST_F(DatabaseExplorerReport, ALongBuildShowsProgressAndItsCancelLeavesNoReport) {
  OpenOnLargeVolume();
  const QString pdf = out.filePath("library.pdf");
  writeFile(pdf, "an earlier report");
  RunReport([&](TBasicReportBaseForm& report) {
    report.HTMLRadioButton->click();
    for (const ReportStop& stop : ReportStops()) {
      SCOPED_TRACE(stop.name);
      dialogs.saveNames = {pdf};
      const ReportBuildWatch watch = WatchReportBuild(report, *report.Button1, QStringLiteral("Row"), &stop);
      ExpectStoppedBuild(watch, report, *report.Button1);
      EXPECT_EQ(readFileBytes(pdf), "an earlier report");
      EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"library.pdf"});
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
    }

    // Built whole: every row is in the PDF, the mutagen titles with them.
    dialogs.saveNames = {pdf};
    const QStringList counters = WatchReportBuild(report, *report.Button1, QStringLiteral("Row")).counters;
    EXPECT_TRUE(counters.contains(QStringLiteral("Row %1 of %1").arg(kRecords + 2))) << counters.join("|").toStdString();
    EXPECT_TRUE(readFileBytes(pdf).startsWith("%PDF"));
    const PeerResult text = runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.ran && text.exitCode == 0) << "pdftotext (poppler-utils) is needed";
    for (const char* value : {"Mutagen Title One", "Mutagen Title Two", "track-0000.mp3", "track-1499.mp3", "Record 1499"})
      EXPECT_TRUE(text.out.contains(value)) << value;
    EXPECT_TRUE(text.out.contains(QRegularExpression("track-0777\\.mp3.*Artist 15.*Record 777\\b")))
        << "a file's row is one line";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  });
}

// Without a desktop program for the file, "Preview Report" shows the long report in the
// program's own window: from its first row, the header in sight, and scrolled to its end
// the last rows. One progress window stands from the click to the preview, never gone
// between the report's stages, and the preview's own sheet is made in steps, the windows
// answering in the middle of it.
TEST_F(DatabaseExplorerReport, ThePreviewOfALongReportShowsItInTheProgramsOwnWindow) {
  OpenOnLargeVolume();
  RunReport([&](TBasicReportBaseForm& report) {
    report.CacheFolder = out.path() + "/";
    report.OpenFile = [](const QString&) { return false; };
    for (QRadioButton* format : {report.TextRadioButton, report.HTMLRadioButton}) {
      SCOPED_TRACE(format->text().toStdString());
      format->click();
      QStringList said;  // what the progress window says at every turn of events
      QTimer watcher;
      watcher.setInterval(0);
      QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (TProgressFormEx* progress = ShownProgress())
          said << progress->FilenameLabel->text() + u'|' + progress->FileCounterLabel->text();
      });
      ProgressWindowsShown shown;
      watcher.start();
      QTest::mouseClick(report.PreviewButton, Qt::LeftButton);
      watcher.stop();
      EXPECT_EQ(shown.count, 1) << "the progress window went between the stages: " << said.join("\n").toStdString();
      const QRegularExpression midPreview("^Making the preview\\|Row (\\d+) of (\\d+)$");
      bool inTheMiddle = false;
      for (const QString& text : said) {
        const QRegularExpressionMatch m = midPreview.match(text);
        inTheMiddle = inTheMiddle || (m.hasMatch() && m.captured(1).toInt() > 0 && m.captured(1) != m.captured(2));
      }
      EXPECT_TRUE(inTheMiddle) << said.join("\n").toStdString();
      TReportPreviewForm* preview = nullptr;
      for (TReportPreviewForm* shown : report.findChildren<TReportPreviewForm*>())
        if (shown->isVisible()) preview = shown;
      ASSERT_NE(preview, nullptr);
      TReportSheetView* sheetView = preview->PreviewSheet;
      const TReportSheet& sheet = sheetView->Sheet();
      const bool html = format == report.HTMLRadioButton;
      // Text: the header line and its underline come first; HTML: the header is a row of its own.
      EXPECT_EQ(sheet.RowCount(), kRecords + 2 + 3 + 150 + (html ? 0 : 2));
      EXPECT_EQ(sheetView->FirstVisibleRow(), 0);
      sheetView->verticalScrollBar()->setValue(sheetView->verticalScrollBar()->maximum());
      QApplication::processEvents();
      EXPECT_EQ(sheetView->FirstVisibleRow() + sheetView->VisibleRowCount(), sheet.RowCount());
      // The report runs by folder: the records' folders under "a-shelf", then the files' "music".
      EXPECT_TRUE(sheet.Row(sheet.RowCount() - 1).Cells.join(" ").contains("second.mp3"));
      EXPECT_EQ(sheet.ShowsHeaders(), html);
      SaveShot(preview, html ? "long_report_preview_html_end" : "long_report_preview_text_end");
      preview->close();
      QApplication::processEvents();
    }
  });
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

}  // namespace
