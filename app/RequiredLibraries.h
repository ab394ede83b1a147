#pragma once
// The start-up check of the libraries the program loads pictures and XML documents with:
// the PNG library must be the series the program was built for, and the XML library must
// match and be able to parse a document.

#include <QString>

// Empty when both libraries are usable; "LPNG" when the PNG library is unusable; "XML"
// when no XML document can be parsed.
QString CheckRequiredLibraries();

// The message shown for a result of CheckRequiredLibraries.
QString RequiredLibraryMessage(const QString& Result);
