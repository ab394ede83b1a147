#pragma once
// XSLT transforms of untrusted stylesheets through libxslt. A stylesheet may read files
// (xsl:import, xsl:include, document()) only inside one folder and nothing else: it writes
// no file, makes no folder and touches no network. Any refused access or transform error
// fails the whole transform. Errors are collected per transform; no process-wide error
// handler or security default is changed.

#include <QByteArray>
#include <QString>

#include "platform/xml.h"

namespace platform::xml {

struct TransformResult {
  bool ok = false;
  QByteArray output;  // the serialised result, UTF-8
  QString error;      // why it failed
};

// Applies `stylesheet` (a document loaded from a file, so that its address is known) to
// `data`. `readRoot` is the folder below which the stylesheet may read.
TransformResult transform(Ptr<xmlDoc> stylesheet, xmlDoc* data, const QString& readRoot);

}  // namespace platform::xml
