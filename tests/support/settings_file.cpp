/*
 * Reads and parses the registry file afresh on each lookup, so two calls give different answers
 * when the file was saved in between.
 */
#include "support/settings_file.h"

#include <QFile>

#include "platform/registry.h"

QByteArray SettingsFileBytes() {
  QFile file(platform::registryFile(platform::RegRoot::CurrentUser));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<platform::RegValue> StoredSetting(const QString& Key, const QString& Name) {
  const auto ops = platform::parseRegText(SettingsFileBytes(), nullptr);
  // Text the parser rejects gives the same answer as a value that is absent.
  if (!ops) return std::nullopt;
  const QString path = QStringLiteral("HKEY_CURRENT_USER\\") + Key;
  std::optional<platform::RegValue> found;
  // Later lines win, as when the file is read.
  for (const platform::RegOp& op : *ops)
    if (op.kind == platform::RegOp::SetValue && op.path.compare(path, Qt::CaseInsensitive) == 0 &&
        op.name.compare(Name, Qt::CaseInsensitive) == 0)
      found = op.value;
  return found;
}
