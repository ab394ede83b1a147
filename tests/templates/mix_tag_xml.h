#pragma once
// The XML declaration a mix tag's text starts with.
#include <QString>

inline const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
