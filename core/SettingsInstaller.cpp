#include "core/SettingsInstaller.h"

#include <QDir>
#include <QSet>

#include "platform/whole_file.h"
#include "platform/registry.h"
#include "platform/registry_reader.h"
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

// Every value of the branch at `path`, counted through all its sub-keys.
int countValues(const platform::Registry& reg, const QString& path) {
  int count = int(reg.valueNames(path).size());
  for (const QString& sub : reg.subKeyNames(path))
    count += countValues(reg, path.isEmpty() ? sub : path + u'\\' + sub);
  return count;
}

// The values the tree sets (a value named twice counts once).
int shippedValueCount(const QString& text) {
  const auto ops = platform::parseRegText(text.toUtf8(), nullptr);
  if (!ops) return 0;
  QSet<QString> values;
  for (const platform::RegOp& op : *ops)
    if (op.kind == platform::RegOp::SetValue) values.insert(op.path.toLower() + u'\n' + op.name.toLower());
  return int(values.size());
}

}  // namespace

bool InstallSettingsTree(const QString& regFile, QString* error, SettingsInstallReport* report) {
  // Only a regular file (or a link to one) is read, and no more of it than it held when
  // opened: a pipe would keep the installer waiting, a device such as /dev/zero never ends.
  const platform::WholeFile f = platform::readWholeFile(regFile, kMaxTreeFileSize);
  if (f.result == platform::WholeFile::Result::TooLarge)
    return fail(error, QStringLiteral("%1 is too large").arg(regFile));
  if (!f.ok()) return fail(error, QStringLiteral("Cannot read %1: %2").arg(regFile, f.error));
  QString text = QString::fromUtf8(f.bytes);

  const QString dataFolder = platform::defaultDataFolder();
  if (!QDir().mkpath(dataFolder)) return fail(error, QStringLiteral("Cannot create %1").arg(dataFolder));
  text.replace(QStringLiteral("@DATA_FOLDER@"), quotedRegText(dataFolder));

  platform::Registry reg(platform::RegRoot::CurrentUser);
  const int before = countValues(reg, QString());
  if (!reg.merge(text.toUtf8(), platform::RegMerge::KeepExisting))
    return fail(error, QStringLiteral("Cannot install the settings tree: %1").arg(reg.errorString()));
  if (report) {
    report->settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
    report->dataFolder = dataFolder;
    report->addedValues = countValues(reg, QString()) - before;
    report->keptValues = shippedValueCount(text) - report->addedValues;
  }
  return true;
}
