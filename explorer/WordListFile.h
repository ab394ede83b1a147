#pragma once
// The word replacer's word-list text file: one value a line, the pairs in alternating lines
// (original, replacement), UTF-8.

#include <QList>
#include <QPair>
#include <QString>

namespace platform {
struct SaveNotes;
}

using TWordPair = QPair<QString, QString>;  // original, replacement

// The complete pairs of a word-list file; an odd last line is ignored. False, with Error
// set, when the file cannot be read.
bool ReadWordList(const QString& FileName, QList<TWordPair>& Pairs, QString* Error);
// Writes every pair as two lines (LF line ends; CR LF after a value that ends in CR), so
// that ReadWordList gives back exactly the pairs written; replaces FileName safely. False, with Error set, when
// it cannot be written (an existing file then stays as it was); Notes, when given, what the
// user must hear of a write that went through (platform::SaveNotes).
bool WriteWordList(const QString& FileName, const QList<TWordPair>& Pairs, QString* Error,
                   platform::SaveNotes* Notes = nullptr);
