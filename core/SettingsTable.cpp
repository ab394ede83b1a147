/*
 * Builds the default folders and files, and turns the macro list into a table by expanding it once
 * with a row-building macro.
 */
#include "core/SettingsTable.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/xdg_folders.h"

QString DefaultDataSubFolder(const QString& name) { return platform::defaultDataFolder() + name + u'/'; }

QString DefaultStartFolder() { return QDir::homePath() + u'/'; }

QString DefaultProgramFile(const QString& name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

// The table is built afresh at each call, with its folder defaults worked out anew.
QList<TSettingInfo> SettingsTable() {
#define VANTOR_SETTING_INFO(access, kind, setting, key, value, def, behaviour)                              \
  {QStringLiteral(#setting), QStringLiteral(key), QStringLiteral(value), TSettingKind::kind,               \
   TSettingAccess::access, TSettingBehaviour::behaviour, QVariant::fromValue(VANTOR_SETTING_TYPE_##kind(def))},
  return {VANTOR_SETTINGS(VANTOR_SETTING_INFO)};
#undef VANTOR_SETTING_INFO
}
