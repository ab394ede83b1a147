#include "platform/xml.h"

#include <libxml/entities.h>

namespace platform::xml {

namespace {
const xmlChar* xmlName(const char* name) { return reinterpret_cast<const xmlChar*>(name); }
QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }
}  // namespace

Ptr<xmlDoc> parseUntrusted(const QByteArray& data) {
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) return nullptr;
  bool doctype = false;
  context->_private = &doctype;
  context->sax->internalSubset = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
  };
  // No network, no external entities or DTDs (nor entity substitution), no error text.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  Ptr<xmlDoc> doc(xmlCtxtReadMemory(context.get(), data.constData(), static_cast<int>(data.size()), nullptr, nullptr,
                                    options));
  if (doctype || !context->wellFormed) return nullptr;
  return doc;
}

QString attribute(xmlNode* node, const char* name) {
  Ptr<xmlChar> value(xmlGetNoNsProp(node, xmlName(name)));
  return fromXml(value.get());
}

bool hasAttribute(xmlNode* node, const char* name) { return xmlHasNsProp(node, xmlName(name), nullptr) != nullptr; }

QString text(xmlNode* node) {
  Ptr<xmlChar> content(xmlNodeGetContent(node));
  return fromXml(content.get());
}

QString escaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  Ptr<xmlChar> out(xmlEncodeSpecialChars(nullptr, xmlName(utf8.constData())));
  return fromXml(out.get());
}

bool isXmlText(const QString& text) {
  if (!text.isValidUtf16()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}

}  // namespace platform::xml
