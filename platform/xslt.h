#pragma once
// XSLT transforms of untrusted stylesheets through libxslt. A stylesheet may read files
// (xsl:import, xsl:include, document()) only inside one folder and nothing else: it writes
// no file, makes no folder and touches no network. Any refused access or transform error
// fails the whole transform. Errors are collected per transform; no process-wide error
// handler or security default is changed.

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/xml.h"

namespace platform::xml {

// What one transform may spend. A template whose output grows without bound (a recursion
// that doubles at every level, a string doubled by itself) is stopped when it passes one of
// them and reported as too large; a page never needs anything near them.
struct TransformLimits {
  qint64 outputBytes = 16 * 1024 * 1024;  // text and nodes made, and the serialised page
  qint64 nodes = 1000000;                 // nodes made (result and temporary trees)
  unsigned long operations = 2000000;     // instructions, and XPath steps
  int milliseconds = 10000;
};

struct TransformResult {
  bool ok = false;
  QByteArray output;  // the serialised result, UTF-8
  QString error;      // why it failed
  bool exceeded = false;  // it failed for passing one of its limits
};

// Applies `stylesheet` (a document loaded from a file, so that its address is known) to
// `data`. `readRoot` is the folder below which the stylesheet may read. `finish`, when
// given, may change the result tree before it is serialised.
TransformResult transform(Ptr<xmlDoc> stylesheet, xmlDoc* data, const QString& readRoot,
                          const std::function<void(xmlDoc*)>& finish = {}, const TransformLimits& limits = {});

}  // namespace platform::xml
