#include "launcher/LauncherSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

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
  return QStringLiteral("%1 could not be started.\r%2").arg(Name, Reason);
}

}  // namespace

TLauncherSteps::TLauncherSteps(const QString& Folder) : Folder_(Folder) {}

QString TLauncherSteps::Resolve(const QString& Path) const { return QDir(Folder_).absoluteFilePath(Path); }

QStringList TLauncherSteps::Arguments(TStep Step) const {
  const QSettings Ini(Resolve(IniName()), QSettings::IniFormat);
  QStringList List = Ini.value(KeyOf(Step)).toStringList();
  while (!List.isEmpty() && List.first().trimmed().isEmpty()) List.removeFirst();
  return List;
}

QString TLauncherSteps::Start(TStep Step) const {
  QStringList List = Arguments(Step);
  if (List.isEmpty())
    return CouldNotStart(KeyOf(Step).section(u'/', 1),
                         QStringLiteral("%1 names no file for this step.").arg(Resolve(IniName())));
  const QString File = Resolve(List.takeFirst());
  const QFileInfo Info(File);
  if (!Info.isFile()) return QStringLiteral("%1 not found.\rPlease restart the setup (vt2launcher)").arg(Info.fileName());
  QProcess Process;
  if (Info.suffix().compare(QLatin1String("sh"), Qt::CaseInsensitive) == 0) {
    Process.setProgram(QStringLiteral("/bin/sh"));
    Process.setArguments(QStringList{File} + List);
  } else if (!Info.isExecutable()) {
    return CouldNotStart(Info.fileName(), QStringLiteral("The file is not executable."));
  } else {
    Process.setProgram(File);
    Process.setArguments(List);
  }
  Process.setWorkingDirectory(Folder_);
  Process.setStandardInputFile(QProcess::nullDevice());
  if (!Process.startDetached())
    return CouldNotStart(Info.fileName(), Process.errorString());
  return {};
}

QString TLauncherSteps::Readme() const {
  const QSettings Ini(Resolve(IniName()), QSettings::IniFormat);
  const QString Name = Ini.value(QStringLiteral("Steps/Readme"), QStringLiteral("readme.txt")).toString();
  const QString File = Resolve(Name);
  return QFileInfo(File).isFile() ? File : QString();
}
