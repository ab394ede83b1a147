#pragma once
// The one set of rules for the names the rename wizard makes, shared by its preview and its
// operation: a tag never adds a folder, a name component is never empty, "." or "..", and
// no component outgrows what a file system takes.

#include <QString>

// Maximum length of one path component in UTF-8 bytes.
inline constexpr int MaxComponentBytes = 255;

// One path component: illegal and control characters replaced by "_" (or deleted), "",
// "." and ".." become "_", and the name cut to 255 UTF-8 bytes, keeping its extension and
// never cutting a letter in two.
QString SanitizeComponent(const QString& Name, bool DeleteIllegal = false);

// A name typed by the user (F2) relative to a folder: "/" and "\" separate sub-folders,
// each component sanitised. False (and Result untouched) for an absolute path or one that
// climbs with "..".
bool CheckedRelativeName(const QString& Edited, QString* Result);
