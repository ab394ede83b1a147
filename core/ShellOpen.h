#pragma once
// Opening a document, folder or web page with the program the desktop associates with it.

#include <QString>

// Asks the desktop to open Path: an http or https address, or an existing file or folder.
// Anything that would start a program (an executable file, a desktop launcher, another
// kind of address) is refused. Returns whether the desktop accepted the request.
bool ShellOpen(const QString& Path);
// Why ShellOpen refuses Path without asking the desktop (a sentence), empty when it asks.
QString ShellOpenRefusal(const QString& Path);
