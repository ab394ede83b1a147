#pragma once
// Small text helpers shared by the views, tools and reports: time and size texts,
// fixed-width padding, file-kind tests by extension, yes/no texts and the integer
// comparison that file lists sort by. None of them keeps state.

#include <QString>

// "hh:mm:ss" with hours; otherwise "mm:ss" with whole minutes, which may exceed 59.
QString SecondsToTimeText(int Seconds, bool WithHours);

// A count with its noun, in the singular for exactly one: "1 file", "0 files", "2 files".
// The plural is the singular with an "s" unless given.
QString CountText(qint64 Count, const QString& Singular, const QString& Plural = QString());

// Value with two decimals and the locale's decimal separator (the "%f" of the size texts).
QString FixedTwoDecimalsText(double Value);

// "<megabytes> Mb", or "<gigabytes> GB" from 1000 megabytes (1,048,576,000 bytes) on.
// Sizes and totals are 64-bit: a total beyond 4 GB keeps its value.
QString BytesToSizeText(quint64 Bytes);

// Text followed by blanks up to Len characters (Len 0 means 8); a longer Text is kept.
QString PadRight(const QString& Text, int Len);
// Text right-aligned in a field of Len blanks (Len 0 means 8); a longer Text is kept.
QString PadLeft(const QString& Text, int Len);

// Text without its leading and trailing blanks and control characters (every character
// up to U+0020), as padded tag fields and hand-edited lines carry them.
QString Trim(const QString& Text);

// Text as a decimal number, as QStringView::toInt(Ok) reads it; a text of plain digits
// (nearly every number in a tag: a year, a track) is read at once.
int DecimalValue(QStringView Text, bool* Ok);

// The file name's extension with its dot, upper-cased; empty when it has none.
QString UpperExtension(const QString& FileName);
// The folder with a trailing "/"; an empty text stays empty (it names no folder, not the root).
QString FolderWithSlash(const QString& Folder);
// The extension, in any letter case, is .MP3, .MP2, .MP+, .MPC or .OGG.
bool IsAudioFile(const QString& FileName);
// The extension, in any letter case, is .OGG: the file takes the Ogg Vorbis path.
bool IsOggFile(const QString& FileName);

// Text upper-cased by the locale's rules is "YES".
bool IsYes(const QString& Text);
// "Yes" or "No".
QString BoolToYesNo(bool Value);

// 1 when A > B, -1 when A < B, 0 when equal.
int CompareInteger(qint64 A, qint64 B);
