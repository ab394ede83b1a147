#pragma once
// Escaping that every XML reader undoes exactly: "&" first, then the angle brackets and the
// quotes, so a value comes back as itself and an angle bracket in it stays a character,
// never markup. Blanks and "@" keep the reference forms the program's documents have always
// had ("&#32;", "&#64;"). (EscapeXML, in xml_escape.h, escapes "&" after the angle brackets,
// the form the mix tag keeps for its values.)

#include <QString>

QString EscapeXMLOnce(const QString& Text);
// EscapeXMLOnce for a document declared as ISO-8859-1: controls XML forbids are dropped,
// characters from 180 to 255 become "&#<code>;" (as EscapeXMLAll writes them) and those
// above 255 character references.
QString EscapeXMLOnceLatin1(const QString& Text);
