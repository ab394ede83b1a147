#pragma once
// Reads the entries of a mix-tag document (the XML text a mix file carries) into the
// columns of tblMix. The text is parsed from memory as UTF-8 whatever it declares, by the
// program's reader of untrusted XML: no file, no network, no entity, no document type.

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

struct TMixEntry {
  QStringList Columns;  // tblMix columns, fixed here
  QVariantList Values;
};

// One entry per element child of the document element, in document order, each with its
// track text "nn/mm" and its values as typed (tags/MixTagText.h undoes the tag's escape).
// A text that is no well-formed document, carries a document type, or has song lengths no
// song has or whose sum does not fit, gives no entries.
std::vector<TMixEntry> ReadMixTag(const QString& MixTagXML);
