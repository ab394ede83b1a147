#pragma once
// The renderer's data document: the fields of a tag export that a filter names, each with
// the caption and kind its language file gives, as text lines in a declared encoding.

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>

// The document's text for the export `Export`, the filter `Filter` and the language file
// `Language`, declared as `Encoding`. Characters the encoding cannot hold become character
// references; characters XML forbids are left out.
QByteArray BuildOquinDataDocument(xmlDoc* Export, xmlDoc* Filter, xmlDoc* Language, const QString& Encoding);

// `Text` in `Encoding`, with a character reference for every character it cannot hold.
// Unknown encodings give ISO-8859-1.
QByteArray EncodeWithReferences(const QString& Text, const QString& Encoding);
