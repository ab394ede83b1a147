#pragma once
// A user of the benchmark's own: the desktop's folders (configuration, data, cache, state)
// under Folder, and the settings tree the program ships installed there, as a fresh
// installation has it.

#include <QCoreApplication>
#include <QString>

#include "core/SettingsInstaller.h"

// False, with Error set, when the settings tree could not be installed.
inline bool MakeBenchUser(const QString& Folder, QString* Error) {
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    qputenv(name, QString(Folder + u'/' + QLatin1String(name)).toLocal8Bit());
  return InstallSettingsTree(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor2-settings.reg"), Error);
}
