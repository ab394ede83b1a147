#pragma once
// The tag-kind colours as the settings keep them: eleven whole numbers (0x00BBGGRR, red in
// the low byte) under one key that every file list reads and the preferences write.

#include <QString>
#include <array>

namespace platform {
class Registry;
}

namespace TagColorValues {

constexpr int Count = 11;
// The value names in the file lists' colour order: tag kinds 0-7, ID3v1 values, Ogg
// Vorbis, mix rows.
extern const std::array<const char*, Count> ValueNames;

QString Key();  // "...\MP3E\View\Normal\Colors" under the current user
// The index of a value name in ValueNames; -1 when it names no colour.
int IndexOf(const QString& ValueName);
// The colour the settings tree ships with.
quint32 Shipped(int Index);
// The stored colour (the key is created when missing). A missing value, or one that is not
// a plain colour (a system colour has its high byte set), reads as the shipped colour.
quint32 Read(platform::Registry& Registry, int Index);

}  // namespace TagColorValues
