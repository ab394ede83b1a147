#pragma once
// The per-user folders of the program, following the XDG base-directory variables.
// Every folder is returned with a trailing "/"; none is created here.

#include <QString>

namespace platform {

// ${XDG_CONFIG_HOME:-~/.config}/Quorvel Design/ : where the registry files live.
QString registryFolder();
// ${XDG_DATA_HOME:-~/.local/share}/Vantor2/ : the data folder the installation records.
QString defaultDataFolder();
// ${XDG_CACHE_HOME:-~/.cache}/Vantor2/tagcache/
QString defaultTagCacheFolder();
// ${XDG_CACHE_HOME:-~/.cache}/Vantor2/tmp/ (to be created with mode 0700)
QString defaultTemporaryFolder();
// ${XDG_CACHE_HOME:-~/.cache}/Vantor2/oquin/ : the renderer's pages (to be created with mode 0700)
QString defaultOquinFolder();

}  // namespace platform
