#pragma once
// The files a session leaves in the program's temporary folder (tag files handed to the
// tag cache, rendered pages, pictures being shown) all carry names starting with "~".
// At exit they are deleted; nothing else is touched, and never a folder other than the
// program's own temporary folder.

#include <QString>

// The program's own temporary folder, with a trailing "/".
QString SessionTemporaryFolder();

// True for the names of the program's session files ("~" and at least one more character).
bool IsSessionFileName(const QString& Name);

// Deletes every regular file of Folder whose name is a session file name (links are
// removed, never followed; sub-folders are left alone). Failures of single files are
// skipped. Returns how many files were deleted.
int DeleteSessionFiles(const QString& Folder);
