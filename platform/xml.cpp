/*
 * Parses XML with libxml2 and turns its strings into QString and back. File, bytes and text all
 * end in parse(), which refuses a document type from inside the parser; loadUntrusted adds the
 * document's address and parseUntrustedText first takes off the declaration. Strings that libxml2
 * allocates are held in Ptr until fromXml has copied them. escaped() does not look for characters
 * XML has no form for; isXmlText and xmlCharacters do.
 */
#include "platform/xml.h"

#include <libxml/entities.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace platform::xml {

namespace {
const xmlChar* xmlName(const char* name) { return reinterpret_cast<const xmlChar*>(name); }
}  // namespace

// QString::fromUtf8 drops a U+FEFF at the start as a byte order mark; in a value it is a
// character of the value.
QString fromXml(const xmlChar* s) {
  if (!s) return QString();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return utf8(reinterpret_cast<const char*>(s));
}

namespace {

struct DoctypeSeen {
  bool seen = false;
  int line = 0;
};

Ptr<xmlDoc> parse(const QByteArray& data, const char* url, LoadError* error) {
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) {
    if (error) *error = {XML_ERR_NO_MEMORY, QStringLiteral("Out of memory"), 0, 0};
    return nullptr;
  }
  DoctypeSeen doctype;
  context->_private = &doctype;
  // A lambda without captures converts to the C callback libxml2 wants, so it reaches `doctype`
  // through _private. It runs before the declarations inside the document type are read; stopping
  // there keeps entities from being defined.
  context->sax->internalSubset = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    auto* seen = static_cast<DoctypeSeen*>(parser->_private);
    seen->seen = true;
    seen->line = parser->input ? parser->input->line : 0;
    xmlStopParser(parser);
  };
  // No network, no external entities or DTDs (nor entity substitution), no error text.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  Ptr<xmlDoc> doc(xmlCtxtReadMemory(context.get(), data.constData(), static_cast<int>(data.size()), url, nullptr,
                                    options));
  // Tested before well-formedness: a stopped parse fails too, and would be reported as a syntax
  // error instead of DoctypeRefused.
  if (doctype.seen) {
    if (error) *error = {DoctypeRefused, QStringLiteral("Document type declarations are not accepted"), doctype.line, 1};
    return nullptr;
  }
  if (!doc || !context->wellFormed) {
    if (error) {
      // The error belongs to the context, so its message is copied while the context is alive.
      const xmlError* e = xmlCtxtGetLastError(context.get());
      *error = e ? LoadError{e->code, QString::fromUtf8(e->message).trimmed(), e->line, e->int2}
                 : LoadError{XML_ERR_DOCUMENT_EMPTY, QStringLiteral("The document is empty"), 0, 0};
    }
    return nullptr;
  }
  return doc;
}

}  // namespace

Ptr<xmlDoc> parseUntrusted(const QByteArray& data) { return parse(data, nullptr, nullptr); }

Ptr<xmlDoc> parseUntrustedText(const QString& text) {
  // The declaration goes, so that the parser reads the UTF-8 it is handed as UTF-8.
  static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
  QString body = text;
  // The pattern is anchored at the start, so at most one declaration goes, together with the white
  // space before it, which a parser would not accept there.
  body.remove(declaration);
  if (body.trimmed().isEmpty()) return nullptr;
  return parseUntrusted(body.toUtf8());
}

Ptr<xmlDoc> loadUntrusted(const QString& path, LoadError* error) {
  QFile file(path);
  // An empty path, a folder and a file that does not open share one answer, with line and column
  // 0.
  if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = {ObjectNotFound, QStringLiteral("The system cannot locate the object specified."), 0, 0};
    return nullptr;
  }
  const QByteArray url = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  return parse(file.readAll(), url.constData(), error);
}

QString attribute(xmlNode* node, const char* name) {
  Ptr<xmlChar> value(xmlGetNoNsProp(node, xmlName(name)));
  return fromXml(value.get());
}

// The null namespace limits the look to attributes in no namespace, as attribute() does.
bool hasAttribute(xmlNode* node, const char* name) { return xmlHasNsProp(node, xmlName(name), nullptr) != nullptr; }

QString text(xmlNode* node) {
  Ptr<xmlChar> content(xmlNodeGetContent(node));
  return fromXml(content.get());
}

bool isElement(xmlNode* node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, xmlName(name));
}

xmlNode* firstChildElement(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (isElement(child, name)) return child;
  return nullptr;
}

QString escaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  Ptr<xmlChar> out(xmlEncodeSpecialChars(nullptr, xmlName(utf8.constData())));
  // A reader turns a tab or line break inside an attribute value into a space; written as
  // character references they survive there too.
  QString result = fromXml(out.get());
  // Done after the encoding, which would otherwise escape the ampersand of these references. A
  // carriage return is already a reference by then. Single quotes stay as they are, so an
  // attribute value must stand in double quotes.
  result.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
  result.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
  return result;
}

bool isXmlText(const QString& text) {
  // Lone surrogates are refused here, so the loop can judge each code unit by itself.
  if (!text.isValidUtf16()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}

QString xmlCharacters(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A pair is copied whole and `i` steps over its second half; the surrogate test below would
    // drop both. Thus "a", a lone high surrogate, U+0001 and "b" come out as "ab".
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      continue;
    }
    if (c.isSurrogate()) continue;
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

}  // namespace platform::xml
