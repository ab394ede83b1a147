#pragma once
// The unit the burner's tests give file and disc sizes in, as the burner shows them.
#include <QtGlobal>

inline constexpr qint64 MB = 1024 * 1024;
