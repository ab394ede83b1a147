#pragma once
// XML escaping of tag texts, shared by the audio file object's tag XML and the program's
// other XML writers.

#include <QString>

// Replaces, in this order, "<", ">", "&", "'", the double quote, the blank and "@". Because
// "&" comes after the angle brackets, those come out as "&amp;lt;" and "&amp;gt;", which
// the renderer reading this output turns back into angle brackets.
QString EscapeXML(const QString& Text);
// As EscapeXML, then every control character other than LF and CR and every character
// from 180 to 255 becomes "&#<code>;".
QString EscapeXMLAll(const QString& Text);
// As EscapeXML but blanks are kept.
QString EscapeXMLKeepSpaces(const QString& Text);

// Makes already escaped text fit an XML 1.0 document declared as ISO-8859-1: characters
// XML forbids (controls other than tab, LF and CR, lone surrogates, U+FFFE and U+FFFF) are
// dropped, and characters above 255 become "&#<code point>;".
QString FitXMLLatin1(const QString& Escaped);
// EscapeXMLAll followed by FitXMLLatin1, with the forbidden controls dropped rather than
// written as character references (which XML does not allow either).
QString EscapeXMLAllLatin1(const QString& Text);
