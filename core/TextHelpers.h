#pragma once
// Short texts shared by the whole program: time and size texts, XML escaping, the names of
// the temporary tag files that editors hand to the tag cache, unique numbered names and the
// audio-extension tests. None of them keeps state.

#include <QString>
#include <QStringList>

#include "tags/size_text.h"
#include "tags/xml_escape.h"

// Text when MaxLen is at least its length; otherwise "..." followed by the text's last
// MaxLen + 3 characters (the whole text when it is at most 3 longer than MaxLen).
QString ShortenTextLeft(const QString& Text, int MaxLen);

// "mm:ss" (minutes may exceed 59) or, with hours, "hh:mm:ss".
QString SecondsToTimeString(int Seconds, bool WithHours);

// "hh:mm:ss" -> the decimal text of its seconds; a part that is not a number counts 0.
QString TimeTextToSeconds(const QString& Text);

// Full paths of the temporary tag files: Folder + "~" + the name without blanks + the number
// as five digits + ".ID32" / ".ID31" / ".L3". The Lyrics3 variant takes the audio file's
// full path and also drops its separators and colons, so the name never names a folder.
// The folder is never shortened; only a name longer than a file system allows (255 bytes)
// loses its leading characters, and then carries a hash of the whole name so that two long
// names stay apart.
QString MakeTempID32FileName(const QString& Folder, const QString& FileName, int Number);
QString MakeTempID31FileName(const QString& Folder, const QString& FileName, int Number);
QString MakeTempLyrics3FileName(const QString& Folder, const QString& FileName, int Number);

// The extension, in any letter case, is one of .MP3, .MP2, .MP+, .MPC, .OGG.
bool IsSupportedAudioFile(const QString& FileName);
// The extension is .MP+ or .MPC (Musepack).
bool IsMPEGPlusFile(const QString& FileName);

// Lines for a message box: the first Shown items, each on its own line ("\r" between
// them), then "... and N more" when there are more; so a long list gives one box of
// readable length.
QString ListedForMessage(const QStringList& Items, int Shown = 10);

// The first "BaseName(n)", n = 1, 2, ..., that List does not hold; never BaseName itself.
QString MakeUniqueNumberedName(const QStringList& List, const QString& BaseName,
                               Qt::CaseSensitivity Compare = Qt::CaseInsensitive);
