/*
 * Finds the external player through the registry keys, starts it with argument lists and talks to
 * it only through those starts and the playlist file it writes. LocateWinampPath does the search
 * and GetWinampPath adds the message for an empty result. Every start passes through StartProgram,
 * which records the process id that FindWinampWindow later tests. Files are handed over in batches
 * of bounded size, while a playlist request waits in a local event loop until a fresh file appears
 * or the deadline passes.
 */
#include "core/ExternalMediaPlayer.h"

#include <QDateTime>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <signal.h>

#include "platform/dialogs.h"
#include "platform/registry.h"

namespace {

// Process id of the latest successful start, 0 when there is none; StartProgram sets it and
// FindWinampWindow clears it once the process cannot be signalled.
qint64 StartedPid = 0;

// Tells a missing key (nullopt) from an existing key without the value (empty text).
// LocateWinampPath relies on this: an existing key ends its search even when the path comes out
// empty.
std::optional<QString> DefaultValue(platform::RegRoot Root, const QString& Key, const QString& Name = QString()) {
  platform::Registry Registry(Root);
  if (!Registry.keyExists(Key)) return std::nullopt;
  const std::optional<platform::RegValue> Value = Registry.value(Key, Name);
  return Value ? Value->toText() : QString();
}

// Drops the Count characters before the last one (nothing when the text is too short), then
// every double quote.
QString WithoutTrailingArgument(const QString& Text, int Count) {
  QString Result = Text;
  // The last character stays because it is the closing quote. With Count 5, the eight characters
  // "X" "%1" lose positions 2 to 6, which leaves "X", and dropping the quotes gives X.
  if (Result.size() > Count) Result.remove(Result.size() - 1 - Count, Count);
  return RemoveCharacter(Result, QLatin1Char('"'));
}

}  // namespace

QString RemoveCharacter(const QString& Text, QChar Character) {
  QString Result = Text;
  for (qsizetype i = 0; i < Result.size(); ++i) {
    if (Result[i] == Character) Result.remove(i, 1);
  }
  return Result;
}

QString LocateWinampPath() {
  using platform::RegRoot;
  QString Path;
  const QString Command = QStringLiteral("shell\\Play\\command");
  if (auto V = DefaultValue(RegRoot::LocalMachine,
                            QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winamp.exe"))) {
    Path = *V;
  } else if (auto V = DefaultValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\Winamp.File\\") + Command)) {
    Path = WithoutTrailingArgument(*V, 5);
  } else if (auto V = DefaultValue(RegRoot::LocalMachine,
                                   QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp"),
                                   QStringLiteral("UninstallString"))) {
    Path = WithoutTrailingArgument(*V, 10);
  } else if (auto V = DefaultValue(RegRoot::CurrentUser,
                                   QStringLiteral("Software\\Classes\\Applications\\Winamp.File\\") + Command)) {
    Path = WithoutTrailingArgument(*V, 5);
  }
  return Path;
}

void GetWinampPath(QString& Path) {
  Path = LocateWinampPath();
  if (Path.isEmpty()) platform::dialogs().MessageDlg(QStringLiteral("Could not locate Winamp path"),
                                                     platform::MsgType::Information, platform::MsgButton::OK);
}

qint64 FindWinampWindow() {
  // Signal 0 delivers nothing and only checks that the process can be signalled. A failure forgets
  // the id, so later calls return 0 until the next start.
  if (StartedPid > 0 && ::kill(pid_t(StartedPid), 0) != 0) StartedPid = 0;
  return StartedPid;
}

namespace {

bool StartProgram(const QString& Path, const QStringList& Arguments) {
  qint64 Pid = 0;
  if (!QProcess::startDetached(Path, Arguments, QString(), &Pid)) return false;
  StartedPid = Pid;
  return true;
}

QString NotStartedText(const QString& Program) {
  return QStringLiteral("The external player\r%1\rcould not be started.").arg(Program);
}

}  // namespace

bool StartWinamp(const QStringList& Arguments) {
  QString Path;
  GetWinampPath(Path);
  // An empty path has already been reported by GetWinampPath, but a failed start is silent here,
  // so the caller has to report it.
  return !Path.isEmpty() && StartProgram(Path, Arguments);
}

void EnqueueToWinamp(const QString& FileName) { EnqueueToWinamp(QStringList{FileName}); }

void EnqueueToWinamp(const QStringList& FileNames) {
  QStringList Files;
  for (const QString& File : FileNames)
    if (QFileInfo(File).isFile()) Files << File;
  if (Files.isEmpty()) return;
  qsizetype HandedOver = 0;
  // One message for the command, whatever the number of files.
  const auto NotHandedOver = [&](const QString& Why, platform::MsgType Type) {
    // HandedOver grows only after a successful start, so the text is exact: if 300 of 500 files
    // went over before a start failed, it says "200 of the 500 files were not".
    const QString What =
        HandedOver > 0      ? QStringLiteral("%1 of the %2 files were not").arg(Files.size() - HandedOver).arg(Files.size())
        : Files.size() == 1 ? Files.first() + QStringLiteral(" was not")
                            : QStringLiteral("None of the %1 files was").arg(Files.size());
    platform::dialogs().MessageDlg(QStringLiteral("%1 handed to the external player: %2").arg(What, Why), Type,
                                   platform::MsgButton::OK);
  };
  // Uses the silent lookup, since GetWinampPath would show a message of its own beside the one
  // from NotHandedOver.
  const QString Path = LocateWinampPath();
  if (Path.isEmpty()) {
    NotHandedOver(QStringLiteral("Could not locate Winamp path"), platform::MsgType::Information);
    return;
  }
  // A running program takes the files from a second start of itself; a program that does
  // not run yet is started with them, so no file is lost.
  QStringList Batch;
  qsizetype Bytes = 0;
  const auto Hand = [&] {
    if (!StartProgram(Path, Batch)) {
      NotHandedOver(NotStartedText(Path), platform::MsgType::Error);
      return false;
    }
    HandedOver += Batch.size();
    Batch.clear();
    Bytes = 0;
    return true;
  };
  for (const QString& File : Files) {
    // Counts the name in its encoded form, as the system receives it, plus one byte for the
    // terminating zero.
    const qsizetype Size = QFile::encodeName(File).size() + 1;
    // Starts the program before the bound would be passed: with 65500 bytes gathered, a name of 40
    // goes into the next batch, as 65540 exceeds 65536. The check for an empty batch lets a single
    // oversized name go alone instead of causing a start without files.
    if (!Batch.isEmpty() && Bytes + Size > kEnqueueArgumentBytes && !Hand()) return;
    Batch << File;
    Bytes += Size;
  }
  // The loop always leaves at least the last file in Batch, so this start never runs empty.
  Hand();
}

void GetWinampPlaylistFile(QString& Path) {
  Path.clear();
  QString Program;
  GetWinampPath(Program);
  if (Program.isEmpty()) return;
  const QString PlaylistFile = QFileInfo(Program).absolutePath() + QStringLiteral("/winamp.m3u");
  // Taken before the start so that a quick answer is not missed; the one millisecond of slack
  // still accepts a file stamped just before this reading.
  const QDateTime Requested = QDateTime::currentDateTime().addMSecs(-1);
  if (!StartWinamp({kPlaylistRequestArgument})) {
    platform::dialogs().MessageDlg(NotStartedText(Program), platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }

  // A file left from an earlier request does not count: only one written after this one.
  const auto Written = [&] {
    const QFileInfo Info(PlaylistFile);
    return Info.isFile() && Info.lastModified() >= Requested;
  };
  QEventLoop Loop;
  QTimer Poll, Deadline;
  QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
    if (Written()) Loop.quit();
  });
  QObject::connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
  Poll.start(25);
  Deadline.setSingleShot(true);
  Deadline.start(kPlaylistWaitMs);
  // The first check skips the wait when the file is already there. The loop can end by either
  // timer, so the file is checked once more afterwards to tell success from timeout.
  if (!Written()) Loop.exec();
  if (Written()) {
    Path = PlaylistFile;
    return;
  }
  platform::dialogs().MessageDlg(
      QStringLiteral("The external player did not write its playlist\r%1\rwithin %2 seconds: there is nothing to import.")
          .arg(PlaylistFile)
          .arg(kPlaylistWaitMs / 1000),
      platform::MsgType::Error, platform::MsgButton::OK);
}
