#include "screen_size.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "event_wait.h"

QSize RequestedScreenSize() {
  const QStringList Parts = qEnvironmentVariable(kScreenSizeVariable).split(u'x');
  if (Parts.size() != 2) return {};
  return QSize(Parts[0].toInt(), Parts[1].toInt());
}

ScreenRun RunOnScreen(const QSize& Size, const QString& Filter) {
  ScreenRun Run;
  QTemporaryDir Folder;
  const QString Config = Folder.filePath(QStringLiteral("screen.json"));
  QFile File(Config);
  if (!File.open(QIODevice::WriteOnly)) return Run;
  File.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                 .arg(Size.width())
                 .arg(Size.height())
                 .toUtf8());
  File.close();
  const QString SizeText = QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height());
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QString::fromLatin1(kScreenSizeVariable), SizeText);
  QProcess Program;
  Program.setProcessEnvironment(Environment);
  // The platform named on the command line is the one the application starts on.
  Program.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + Config,
                 QStringLiteral("--gtest_filter=") + Filter});
  // A run opens a window or two per test: a few event ceilings in all.
  Run.finished = Program.waitForFinished(4 * kEventCeilingMs) && Program.exitStatus() == QProcess::NormalExit;
  if (!Run.finished) {
    Program.kill();
    Program.waitForFinished();
  }
  Run.exitCode = Program.exitCode();
  Run.output = QString::fromLocal8Bit(Program.readAllStandardOutput()) +
               QString::fromLocal8Bit(Program.readAllStandardError());
  const QRegularExpressionMatch Ran =
      QRegularExpression(QStringLiteral(R"(\[==========\] (\d+) tests? from .* ran\.)")).match(Run.output);
  if (Ran.hasMatch()) Run.testsRun = Ran.captured(1).toInt();
  return Run;
}
