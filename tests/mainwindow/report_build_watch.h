#pragma once
// A report window's build watched as the user sees it: at every turn of events while it
// runs, a watcher notes the shared progress window's header and counter and whether the
// report window's controls wait, and, when asked, stops the build the way a user does once
// the counter has passed its first item.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

#include "core/ProgressFormUnitEx.h"
#include "library/ReportToolForm.h"

// The progress window in sight, or nullptr.
inline TProgressFormEx* ShownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<TProgressFormEx*>(w); progress && progress->isVisible()) return progress;
  return nullptr;
}

// A way the user stops a build.
struct ReportStop {
  const char* name;
  std::function<void(TProgressFormEx& Progress, TReportToolForm& Report)> stop;
};

// The progress window's Cancel, Escape and the report window's close box.
inline const std::vector<ReportStop>& ReportStops() {
  static const std::vector<ReportStop> stops{
      // Clicked through the window system, which holds back input to a window the modal
      // report window blocks.
      {"the progress window's Cancel",
       [](TProgressFormEx& progress, TReportToolForm&) {
         QTest::mouseClick(progress.windowHandle(), Qt::LeftButton, {},
                           progress.CancelButton->mapTo(&progress, progress.CancelButton->rect().center()));
       }},
      {"Escape", [](TProgressFormEx&, TReportToolForm& report) { QTest::keyClick(&report, Qt::Key_Escape); }},
      {"the close box", [](TProgressFormEx&, TReportToolForm& report) { report.close(); }},
  };
  return stops;
}

// What the watcher saw.
struct ReportBuildWatch {
  QStringList headers, counters;
  bool controlsWaited = false;
  bool stopped = false;
  int ticks = 0;
};

// Clicks Create of Report and watches the build until the click returns; with Stop, stops
// it once the progress window counts "<Unit> N of ..." with N above 0.
inline ReportBuildWatch WatchReportBuild(TReportToolForm& Report, QPushButton& Create, const QString& Unit,
                                         const ReportStop* Stop = nullptr) {
  ReportBuildWatch watch;
  const QRegularExpression counted(QStringLiteral("^%1 (\\d+) of").arg(Unit));
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    ++watch.ticks;
    TProgressFormEx* progress = ShownProgress();
    if (!progress) return;
    watch.headers << progress->HeaderLabel->text();
    watch.counters << progress->FileCounterLabel->text();
    watch.controlsWaited = watch.controlsWaited || !Create.isEnabled();
    const QRegularExpressionMatch item = counted.match(watch.counters.last());
    if (Stop && !watch.stopped && item.hasMatch() && item.captured(1).toInt() > 0) {
      watch.stopped = true;
      Stop->stop(*progress, Report);
    }
  });
  watcher.start();
  QTest::mouseClick(&Create, Qt::LeftButton);
  watcher.stop();
  return watch;
}

// A build stopped by Stop as a user meets it: its progress was shown while the windows were
// kept alive and the controls waited; now the progress window is gone and the report window
// is open and ready for the next try.
inline void ExpectStoppedBuild(const ReportBuildWatch& Watch, TReportToolForm& Report, QPushButton& Create) {
  EXPECT_TRUE(Watch.stopped);
  EXPECT_GT(Watch.ticks, 1) << "the windows were kept alive during the build";
  EXPECT_TRUE(Watch.headers.contains(QStringLiteral("Creating report")));
  EXPECT_TRUE(Watch.controlsWaited);
  EXPECT_EQ(ShownProgress(), nullptr);
  EXPECT_TRUE(Report.isVisible());
  EXPECT_TRUE(Create.isEnabled());
  EXPECT_FALSE(Report.Building());
}
