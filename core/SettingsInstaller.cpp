#include "core/SettingsInstaller.h"

#include <QDir>
#include <QFile>

#include "platform/registry.h"
#include "platform/xdg_folders.h"

namespace {

constexpr qint64 kMaxTreeFileSize = 4 * 1024 * 1024;

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The text as it may stand between the quotes of an exported string value.
QString quotedRegText(QString text) {
  text.replace(u'\\', QStringLiteral("\\\\"));
  text.replace(u'"', QStringLiteral("\\\""));
  return text;
}

}  // namespace

bool InstallSettingsTree(const QString& regFile, QString* error) {
  QFile f(regFile);
  if (!f.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("Cannot read %1: %2").arg(regFile, f.errorString()));
  if (f.size() > kMaxTreeFileSize) return fail(error, QStringLiteral("%1 is too large").arg(regFile));
  QString text = QString::fromUtf8(f.readAll());

  const QString dataFolder = platform::defaultDataFolder();
  if (!QDir().mkpath(dataFolder)) return fail(error, QStringLiteral("Cannot create %1").arg(dataFolder));
  text.replace(QStringLiteral("@DATA_FOLDER@"), quotedRegText(dataFolder));

  platform::Registry reg(platform::RegRoot::CurrentUser);
  if (!reg.merge(text.toUtf8(), platform::RegMerge::KeepExisting))
    return fail(error, QStringLiteral("Cannot install the settings tree: %1").arg(reg.errorString()));
  return true;
}
