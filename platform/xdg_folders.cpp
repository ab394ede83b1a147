/*
 * Builds the per-user folder paths: base() takes the folder a variable names, or one below the
 * home folder, and its callers append their own subfolders. The environment is read afresh at each
 * call.
 */
#include "platform/xdg_folders.h"

#include <QDir>

namespace platform {

namespace {

// An XDG variable counts only when it holds an absolute path; a relative one is ignored.
QString base(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  const QString dir = (!value.isEmpty() && QDir::isAbsolutePath(value)) ? value : QDir::homePath() + fallback;
  // cleanPath drops a trailing slash, so exactly one follows the name: "/data//cfg/" and
  // "/data/cfg" both give "/data/cfg/".
  return QDir::cleanPath(dir) + u'/';
}

}  // namespace

QString registryFolder() { return base("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("Quorvel Design/"); }
QString defaultDataFolder() { return base("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("Vantor2/"); }
QString defaultTagCacheFolder() { return base("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("Vantor2/tagcache/"); }
QString defaultTemporaryFolder() { return base("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("Vantor2/tmp/"); }
QString defaultOquinFolder() { return base("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("Vantor2/oquin/"); }

}  // namespace platform
