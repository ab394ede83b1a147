/*
 * Saves three environment variables, points each at a subfolder path of one temporary folder, and
 * puts them back on destruction, before dir_ goes.
 */
#include "support/xdg_sandbox.h"

namespace {
constexpr std::array<const char*, 3> kVariables{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
constexpr std::array<const char*, 3> kFolders{"/config", "/data", "/cache"};
}  // namespace

XdgSandbox::XdgSandbox() : XdgSandbox(QString()) {}

XdgSandbox::XdgSandbox(const QString& folderTemplate)
    : dir_(folderTemplate.isEmpty() ? std::make_unique<QTemporaryDir>() : std::make_unique<QTemporaryDir>(folderTemplate)) {
  for (size_t i = 0; i < kVariables.size(); ++i) {
    // Kept apart from the value so that the destructor can tell an unset variable from one set to
    // empty.
    had_[i] = qEnvironmentVariableIsSet(kVariables[i]);
    saved_[i] = qgetenv(kVariables[i]);
    qputenv(kVariables[i], (dir_->path() + QLatin1String(kFolders[i])).toLocal8Bit());
  }
}

XdgSandbox::~XdgSandbox() {
  for (size_t i = 0; i < kVariables.size(); ++i) {
    if (had_[i])
      qputenv(kVariables[i], saved_[i]);
    else
      qunsetenv(kVariables[i]);
  }
}
