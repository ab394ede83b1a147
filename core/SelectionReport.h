#pragma once
// The selection walk's report of the selected files it skipped because they were not there
// (moved or deleted by another program since the list was read): one information message
// that says how many of the selected files were skipped, and which. Every command that
// walks a list's selection reports through it.
//
//   const QStringList Files = GatherSelectedFiles(*Container);  // the missing ones reported

#include <QString>
#include <QStringList>

class TKZRContainer;

// Nothing when Skipped is empty; AnyTaken chooses the sentence (some files taken, or none).
// A skipped file that is a symbolic link whose chain loops, leads nowhere or is longer than
// the system follows is listed apart, with what is wrong with it.
void ReportUnavailableFiles(const QStringList& Skipped, int Selected, bool AnyTaken);

// The full paths of the selected rows whose files are there, in list order; the others are
// reported. AnyMissing (when given) tells whether a file was missing.
QStringList GatherSelectedFiles(const TKZRContainer& Container, bool* AnyMissing = nullptr);
