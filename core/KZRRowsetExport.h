#pragma once
// The XML rowset a file list exports: a persisted-rowset document (schema of 52 attributes,
// one row element per item) that spreadsheet and database programs read. The document is
// declared ISO-8859-1 and its bytes are ISO-8859-1: a character outside that set is written
// as a character reference, a character XML forbids is dropped.

#include <QByteArray>
#include <QString>
#include <vector>

#include "core/KZRNodeData.h"

// A text made safe for a single-quoted attribute: "&" first, then the markup characters,
// blanks as "&#32;", and tabs and line breaks as references so that they survive.
QString EscapeRowsetText(const QString& Text);

QByteArray BuildXMLRowset(const std::vector<const TKZRNodeData*>& Rows);
