// Every XML file the program reads (templates, saved queries, settings exports) goes through
// one reader: any bytes are parsed without crashing or reaching outside the input, a
// document's elements and attributes can be walked, and text escaped for writing reads back
// exactly as it was.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/xml.h"

namespace {

void walk(xmlNode* node, int depth) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    (void)platform::xml::text(node);
    for (xmlAttr* a = node->properties; a; a = a->next)
      (void)platform::xml::attribute(node, reinterpret_cast<const char*>(a->name));
    if (depth < 64) walk(node->children, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (auto doc = platform::xml::parseUntrusted(bytes)) walk(xmlDocGetRootElement(doc.get()), 0);

  // The same bytes as a value the program writes: escaped, it must come back unchanged.
  const QString value = QString::fromUtf8(bytes);
  if (platform::xml::isXmlText(value)) {
    const QString escaped = platform::xml::escaped(value);
    const QString document = QStringLiteral("<v a=\"%1\">%1</v>").arg(escaped);
    auto doc = platform::xml::parseUntrustedText(document);
    if (!doc) std::abort();
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (platform::xml::text(root) != value || platform::xml::attribute(root, "a") != value) std::abort();
  }
  return 0;
}
