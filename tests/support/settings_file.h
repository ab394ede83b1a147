#pragma once
// What the current user's settings file holds now, read from the file itself rather than
// through the registry layer's in-memory copy.

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>

#include "platform/registry_format.h"

// Export text as another program may write it: UTF-16LE units (unpaired surrogates as they
// are) after the byte-order mark.
inline QByteArray Utf16SettingsText(const QString& text) {
  QByteArray bytes("\xff\xfe", 2);
  bytes.reserve(2 * text.size() + 2);
  for (const QChar c : text) bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  return bytes;
}

// The file's bytes; empty when it cannot be read.
QByteArray SettingsFileBytes();
// The value as stored in the file; nullopt when the file does not hold it. Key is relative
// to HKEY_CURRENT_USER.
std::optional<platform::RegValue> StoredSetting(const QString& Key, const QString& Name);

namespace platform {
// Test failures show a value as "dword:..." or its text.
inline void PrintTo(const RegValue& v, std::ostream* os) {
  if (v.isDWord()) *os << "dword:" << v.toDWord();
  else *os << '"' << v.toText().toStdString() << '"';
}
}  // namespace platform
