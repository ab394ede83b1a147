#pragma once
// The settings key the registry tests write under, apart from every key the program uses.
#include <QString>

inline const QString kKey = QStringLiteral("Software\\Quorvel Design\\Test");
