/*
 * Starts this same test executable a second time on a screen of a chosen size and judges it by its
 * exit code and its printed test count. Both Run functions prepare a screen, put the size in the
 * environment and pass a gtest filter to RunThisProgram, which blocks until the child ends. The
 * child reads the size back through RequestedScreenSize, and ExpectScreenRunPassed checks the
 * result in the parent.
 */
#include "screen_size.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "event_wait.h"
#include "window_manager_screen.h"

QSize RequestedScreenSize() {
  // "800x600" gives two parts; an unset variable gives a single empty one, and so an empty size.
  const QStringList Parts = qEnvironmentVariable(kScreenSizeVariable).split(u'x');
  if (Parts.size() != 2) return {};
  return QSize(Parts[0].toInt(), Parts[1].toInt());
}

namespace {

// Runs this test program with Arguments in Environment, within the ceiling of a few windows
// per test.
ScreenRun RunThisProgram(const QStringList& Arguments, const QProcessEnvironment& Environment) {
  ScreenRun Run;
  QProcess Program;
  Program.setProcessEnvironment(Environment);
  Program.start(QCoreApplication::applicationFilePath(), Arguments);
  // A run opens a window or two per test: a few event ceilings in all.
  Run.finished = Program.waitForFinished(4 * kEventCeilingMs) && Program.exitStatus() == QProcess::NormalExit;
  // Also reached after a crash, when there is nothing left to kill. After a timeout the second
  // wait lets the child end before its exit code and output are read.
  if (!Run.finished) {
    Program.kill();
    Program.waitForFinished();
  }
  Run.exitCode = Program.exitCode();
  Run.output = QString::fromLocal8Bit(Program.readAllStandardOutput()) +
               QString::fromLocal8Bit(Program.readAllStandardError());
  // Matches gtest's closing line: "[==========] 12 tests from 3 test suites ran." gives 12. The
  // opening line has "Running" before the number and does not match, so a run cut short keeps
  // testsRun at 0.
  const QRegularExpressionMatch Ran =
      QRegularExpression(QStringLiteral(R"(\[==========\] (\d+) tests? from .* ran\.)")).match(Run.output);
  if (Ran.hasMatch()) Run.testsRun = Ran.captured(1).toInt();
  return Run;
}

QString SizeText(const QSize& Size) { return QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height()); }

}  // namespace

QString ScreenRunReport(const ScreenRun& Run) {
  QStringList Said;
  for (const QString& Line : Run.output.split(u'\n'))
    if (!Line.startsWith(QLatin1String("[ RUN")) && !Line.startsWith(QLatin1String("[       OK")) &&
        !Line.startsWith(QLatin1String("ALSA")) && !Line.contains(QLatin1String("does not support")))
      Said << Line;
  // Keeps the last 6000 characters, since gtest lists the failed tests at the end.
  return Said.join(u'\n').right(6000);
}

void ExpectScreenRunPassed(const ScreenRun& Run, qsizetype Tests) {
  const std::string Report = ScreenRunReport(Run).toStdString();
  ASSERT_TRUE(Run.finished) << Report;
  // A filter that matches nothing can still exit with 0; the count catches that.
  EXPECT_EQ(Run.testsRun, Tests) << Report;
  EXPECT_EQ(Run.exitCode, 0) << Report;
}

ScreenRun RunOnScreen(const QSize& Size, const QString& Filter) {
  QTemporaryDir Folder;
  const QString Config = Folder.filePath(QStringLiteral("screen.json"));
  QFile File(Config);
  if (!File.open(QIODevice::WriteOnly)) return {};
  File.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                 .arg(Size.width())
                 .arg(Size.height())
                 .toUtf8());
  // Closing flushes the configuration to disk before the child opens it. Folder removes it again
  // only on return, after the child has ended.
  File.close();
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QString::fromLatin1(kScreenSizeVariable), SizeText(Size));
  // The platform named on the command line is the one the application starts on.
  return RunThisProgram({QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + Config,
                         QStringLiteral("--gtest_filter=") + Filter},
                        Environment);
}

ScreenRun RunUnderWindowManager(const QSize& Size, const QString& Filter) {
  // Held in a local so that the screen lasts until RunThisProgram has returned.
  const WindowManagerScreen Screen(Size);
  if (!Screen.Started()) {
    ScreenRun Failed;
    Failed.output = Screen.Error();
    return Failed;
  }
  QProcessEnvironment Environment = Screen.Environment();
  Environment.insert(QString::fromLatin1(kScreenSizeVariable), SizeText(Size));
  return RunThisProgram({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--gtest_filter=") + Filter},
                        Environment);
}

bool RunsUnderWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
