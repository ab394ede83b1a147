#pragma once
// What the plug-in checks when the host initialises it: the XML parser and XSLT processor
// work at the versions the plug-in was built for, and every shared library it needs at
// run time loads. A failed check has shown its message; the plug-in then stays silent.

#include <QStringList>

// The libraries checked, in order (a test may put another list in place).
QStringList& CheckedLibraries();

// Loads the library Name and unloads it again. When it does not load, shows the message
// naming it and returns true (the check failed).
bool CheckLibrary(const QString& Name);

// Shows the too-old message and returns true when a library in use is older than the one
// the plug-in was built with (versions as the libraries number them, e.g. 20914).
bool XmlVersionsTooOld(int ParserInUse, int ParserBuilt, int ProcessorInUse, int ProcessorBuilt);

// Parses a document and transforms it once with the libraries in use. Shows the
// initialisation message or the too-old message and returns true when that fails.
bool CheckXmlParser();

// The XML check, then CheckLibrary on every entry of CheckedLibraries, stopping at the
// first failure. True when everything passed.
bool RunStartupChecks();
