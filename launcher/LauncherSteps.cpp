/*
 * Finds out what each set-up step has to run, starts it and reports how it ended. A step's entry
 * in the ini file becomes an argument list, Command turns that into a program with arguments or a
 * problem text, and Start launches it without waiting for its end. Error output passes through a
 * temporary file, which the end handler reads, shortens and deletes. Problems come back as message
 * texts, and an empty text means success.
 */
#include "launcher/LauncherSteps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>

namespace {

QString KeyOf(TLauncherSteps::TStep Step) {
  switch (Step) {
    case TLauncherSteps::Backup: return QStringLiteral("Steps/Backup");
    case TLauncherSteps::ScriptEngine: return QStringLiteral("Steps/ScriptEngine");
    case TLauncherSteps::Install: return QStringLiteral("Steps/Install");
  }
  return {};
}

QString CouldNotStart(const QString& Name, const QString& Reason) {
  // Both texts go in with one arg call, so a "%1" inside Name or Reason is not taken for a
  // placeholder.
  return QStringLiteral("%1 could not be started.\r%2").arg(Name, Reason);
}

// A file the set-up medium should hold is not there: the medium is incomplete.
QString NotFound(const QString& Name) {
  return QStringLiteral("%1 not found.\rPlease restart the setup (vt2launcher)").arg(Name);
}

}  // namespace

TLauncherSteps::TLauncherSteps(const QString& Folder) : Folder_(Folder) {}

// A path that is already absolute comes back as it is, so an entry may also point outside the
// folder.
QString TLauncherSteps::Resolve(const QString& Path) const { return QDir(Folder_).absoluteFilePath(Path); }

QStringList TLauncherSteps::Arguments(TStep Step) const {
  const QSettings Ini(Resolve(IniName()), QSettings::IniFormat);
  // QSettings splits the value at commas: "a.sh, --quiet" gives two entries, a missing key none.
  // Blank entries are dropped at the front only, so the first one left names the file; later
  // blanks stay as arguments.
  QStringList List = Ini.value(KeyOf(Step)).toStringList();
  while (!List.isEmpty() && List.first().trimmed().isEmpty()) List.removeFirst();
  return List;
}

QStringList TLauncherSteps::Interpreter(const QString& File) {
  QFile Script(File);
  if (!Script.open(QIODevice::ReadOnly)) return {};
  const QByteArray Line = Script.readLine(4096);
  if (!Line.startsWith("#!")) return {};
  // As the system reads the line: the interpreter, then at most one argument (the rest).
  const QString Rest = QString::fromUtf8(Line.mid(2)).trimmed();
  // For "#!/usr/bin/env bash" the blank is at 12, giving "/usr/bin/env" and "bash". Further blanks
  // do not split: "-S bash -x" stays one argument.
  const qsizetype Blank = Rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
  if (Rest.isEmpty()) return {};
  if (Blank < 0) return {Rest};
  return {Rest.left(Blank), Rest.mid(Blank + 1).trimmed()};
}

TLauncherSteps::TCommand TLauncherSteps::Command(TStep Step) const {
  TCommand C;
  QStringList List = Arguments(Step);
  if (List.isEmpty()) {
    // section() drops the group, so "Steps/Backup" is shown as "Backup".
    C.Problem = CouldNotStart(KeyOf(Step).section(u'/', 1),
                              QStringLiteral("%1 names no file for this step.").arg(Resolve(IniName())));
    return C;
  }
  const QString File = Resolve(List.takeFirst());
  const QFileInfo Info(File);
  C.Name = Info.fileName();
  if (!Info.isFile()) {
    C.Problem = NotFound(Info.fileName());
    return C;
  }
  QStringList Interpreter = TLauncherSteps::Interpreter(File);
  // This also catches a ".sh" file that could not be read for its first line, as Interpreter
  // returns empty for that too.
  if (Interpreter.isEmpty() && Info.suffix().compare(QLatin1String("sh"), Qt::CaseInsensitive) == 0)
    Interpreter = {QStringLiteral("/bin/sh")};
  if (!Interpreter.isEmpty()) {
    C.Program = Interpreter.takeFirst();
    // The interpreter's own argument must precede the script, and the step's arguments follow it:
    // /usr/bin/env gets "bash", the file, then the list.
    C.Arguments = Interpreter + QStringList{File} + List;
  } else if (!Info.isExecutable()) {
    C.Problem = CouldNotStart(Info.fileName(), QStringLiteral("The file is not executable."));
  } else {
    C.Program = File;
    C.Arguments = List;
  }
  return C;
}

QStringList TLauncherSteps::LastLines(const QByteArray& Output) {
  QStringList Lines;
  const QString Text = QString::fromUtf8(Output);
  for (const QString& Line : Text.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts)) {
    const QString Shown = Line.trimmed();
    if (Shown.isEmpty()) continue;
    // A longer line keeps 199 characters plus the ellipsis, 200 in total.
    Lines << (Shown.size() > ErrorTailWidth ? Shown.left(ErrorTailWidth - 1) + QChar(0x2026) : Shown);
  }
  // With 11 lines the first 3 are skipped; with fewer than 8 the maximum keeps the start at 0.
  return Lines.mid(std::max<qsizetype>(0, Lines.size() - ErrorTailLines));
}

QString TLauncherSteps::Start(TStep Step, std::function<void(const TEnd& End)> Ended) const {
  const TCommand C = Command(Step);
  if (!C.Problem.isEmpty()) return C.Problem;
  // The error output's file: private to the user, and left for the program when it
  // outlives the launcher.
  QTemporaryFile ErrorFile(QDir(QDir::tempPath()).filePath(QStringLiteral("vt2launcher-XXXXXX.err")));
  // The file object goes out of scope when Start returns, and with auto-removal on it would delete
  // the file the program is still writing to.
  ErrorFile.setAutoRemove(false);
  if (!ErrorFile.open()) return CouldNotStart(C.Name, ErrorFile.errorString());
  const QString ErrorName = ErrorFile.fileName();
  ErrorFile.close();
  // No parent: the program goes on, and its process object with it, when the window closes.
  auto* Process = new QProcess;
  Process->setProgram(C.Program);
  Process->setArguments(C.Arguments);
  Process->setWorkingDirectory(Folder_);
  // A program that asks for input reads end of file at once instead of waiting for an answer
  // nobody can type.
  Process->setStandardInputFile(QProcess::nullDevice());
  Process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
  Process->setStandardErrorFile(ErrorName);
  QObject::connect(Process, &QProcess::finished, Process,
                   [Process, Ended, ErrorName](int ExitCode, QProcess::ExitStatus Status) {
                     TEnd End;
                     End.ExitCode = Status == QProcess::NormalExit ? ExitCode : -1;
                     QFile Errors(ErrorName);
                     if (Errors.open(QIODevice::ReadOnly)) {
                       // The end of the output is enough for its last lines; a line cut by
                       // the start of what is read is left out.
                       const qint64 Keep = qint64(ErrorTailLines + 1) * ErrorTailWidth * 4;
                       // Keep is 9 * 200 * 4 = 7200 bytes: 4 is the longest UTF-8 character, and
                       // the ninth line is spare for the one that may be cut.
                       const bool Cut = Errors.size() > Keep;
                       if (Cut) Errors.seek(Errors.size() - Keep);
                       QByteArray Tail = Errors.readAll();
                       if (Cut) Tail.remove(0, Tail.indexOf('\n') + 1);
                       End.ErrorTail = LastLines(Tail);
                       Errors.close();
                     }
                     QFile::remove(ErrorName);
                     if (Ended) Ended(End);
                     // The handler runs inside a signal of this very object, so deletion has to
                     // wait for the event loop.
                     Process->deleteLater();
                   });
  Process->start();
  // Blocks the caller for up to ten seconds; a timeout is treated like a failed start.
  if (!Process->waitForStarted(10000)) {
    const QString Reason = Process->errorString();
    // Must come before kill(): otherwise the end handler could still run and call Ended for a
    // start reported as failed.
    Process->disconnect();
    Process->kill();
    Process->deleteLater();
    QFile::remove(ErrorName);
    return CouldNotStart(C.Name, Reason);
  }
  return {};
}

TLauncherSteps::TReadme TLauncherSteps::Readme() const {
  const QSettings Ini(Resolve(IniName()), QSettings::IniFormat);
  // The default applies only when the key is missing; a key that is present but blank leads to the
  // problem text below.
  const QString Name = Ini.value(QStringLiteral("Steps/Readme"), QStringLiteral("readme.txt")).toString().trimmed();
  if (Name.isEmpty()) return {{}, QStringLiteral("%1 names no readme file.").arg(Resolve(IniName()))};
  const QString File = Resolve(Name);
  if (!QFileInfo(File).isFile()) return {{}, NotFound(QFileInfo(File).fileName())};
  return {File, {}};
}
