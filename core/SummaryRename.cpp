/*
 * Switches the main window's notifications off for an object's lifetime, skipping a null window,
 * and tests names untrimmed except for the blank check.
 */
#include "core/SummaryRename.h"

#include "core/VantorInterfaceUnit.h"

ShellNotificationsOff::ShellNotificationsOff(IMainForm* Main) : Main_(Main) {
  if (Main_) Main_->DisableShellNotifications();
}

ShellNotificationsOff::~ShellNotificationsOff() {
  if (Main_) Main_->EnableShellNotifications();
}

bool IsPlainFileName(const QString& Name) {
  return !Name.trimmed().isEmpty() && !Name.contains(QLatin1Char('/')) && Name != QLatin1String(".") &&
         Name != QLatin1String("..");
}
