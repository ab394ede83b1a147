#include "playback/BPLClassUnit.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/dialogs.h"

const QString TBPLClass::kInvalidDataMessage = QStringLiteral(
    "Error loading the selected playlist.\r\rThe document contains invalid data.\r\rFile: %1");

namespace {

const QLatin1String kProductWebAddress("https://vantor2.example/");

struct XmlFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
  void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
  void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
  void operator()(xmlChar* s) const { xmlFree(s); }
};
template <typename T>
using XmlPtr = std::unique_ptr<T, XmlFree>;

QString attribute(xmlNode* node, const char* name) {
  XmlPtr<xmlChar> value(xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)));
  return value ? QString::fromUtf8(reinterpret_cast<const char*>(value.get())) : QString();
}

bool hasAttribute(xmlNode* node, const char* name) {
  return xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

// Text for an attribute value or element content: markup characters become entity
// references once, so any XML reader gets back exactly the original text.
QString escaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  XmlPtr<xmlChar> out(xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(utf8.constData())));
  return out ? QString::fromUtf8(reinterpret_cast<const char*>(out.get())) : QString();
}

// XML 1.0 has no form for these characters, not even as a character reference: a file
// holding one is rejected by every reader, this one included.
bool isXmlText(const QString& text) {
  if (!text.isValidUtf16()) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}

// Parses a BPL document. The format has no use for a document type, so any DOCTYPE (and
// with it every entity declaration, the way to expand a small file into gigabytes) stops
// the parser at once, whatever the document's encoding.
XmlPtr<xmlDoc> parseWithoutDoctype(const QByteArray& data) {
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) return nullptr;
  bool doctype = false;
  context->_private = &doctype;
  context->sax->internalSubset = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
  };
  // No network, no external entities or DTDs, no error text on the console.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  XmlPtr<xmlDoc> doc(xmlCtxtReadMemory(context.get(), data.constData(), static_cast<int>(data.size()), nullptr,
                                       nullptr, options));
  if (doctype || !context->wellFormed) return nullptr;
  return doc;
}

// The first element that "//playlist" selects, in document order.
xmlNode* findPlaylist(xmlDoc* doc) {
  XmlPtr<xmlXPathContext> context(xmlXPathNewContext(doc));
  if (!context) return nullptr;
  XmlPtr<xmlXPathObject> result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//playlist"), context.get()));
  if (!result || !result->nodesetval || result->nodesetval->nodeNr < 1) return nullptr;
  return result->nodesetval->nodeTab[0];
}

}  // namespace

bool TBPLClass::LoadFromFile(const QString& fileName) {
  Clear();
  const auto invalid = [&fileName] {
    platform::dialogs().MessageDlg(kInvalidDataMessage.arg(fileName), platform::MsgType::Information,
                                   platform::MsgButton::OK);
    return true;
  };
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return invalid();
  const QByteArray data = file.read(kMaxFileSize + 1);  // bounded even if it grew meanwhile
  if (data.size() > kMaxFileSize) return invalid();
  xmlInitParser();
  XmlPtr<xmlDoc> doc = parseWithoutDoctype(data);
  if (!doc || !xmlDocGetRootElement(doc.get())) return invalid();
  xmlNode* playlist = findPlaylist(doc.get());
  if (!playlist || !hasAttribute(playlist, "num_entries")) return invalid();
  bool ok = false;
  const int count = attribute(playlist, "num_entries").toInt(&ok, 10);
  if (!ok || count == 0) return invalid();
  qsizetype children = 0;
  for (xmlNode* child = playlist->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && ++children > kMaxEntries) return invalid();

  for (xmlNode* child = playlist->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || !hasAttribute(child, "Playstring")) continue;
    const QString path = WithPlaylistFolder(attribute(child, "Playstring").remove(QLatin1String("file:")), fileName);
    if (QFileInfo(path).isFile()) AddEntry(path, QString(), 0);
  }
  return true;
}

bool TBPLClass::SaveToFile(const QString& fileName) {
  if (!CheckWritablePaths()) return false;
  // Refused like the control characters of the text formats: written anyway, the file
  // would be one that no reader (this one included) accepts.
  for (const TPlaylistIOEntry& e : Entries)
    if (!isXmlText(e.Path) || !isXmlText(CleanTitle(e.Title)))
      return Fail(QStringLiteral("The entry \"%1\" holds a character XML does not allow and cannot be written to a "
                                 "BPL playlist.")
                      .arg(e.Path));
  QStringList lines{
      QStringLiteral("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>"),
      QStringLiteral("<WinampXML>"),
      QLatin1String("<!-- Generated by: Vantor2 - ") + kProductWebAddress + QLatin1String(" -->"),
      QStringLiteral("<playlist num_entries=\"%1\" label=\"[vantor playlist]\">").arg(Entries.size()),
  };
  for (const TPlaylistIOEntry& e : Entries) {
    lines << QLatin1String("<entry Playstring=\"file:") + escaped(e.Path) + QLatin1String("\">");
    lines << QLatin1String("  <Name>") + escaped(CleanTitle(e.Title)) + QLatin1String("</Name>");
    lines << QLatin1String("  <Length>") + QString::number(qint64(e.Length) * 1000) + QLatin1String("</Length>");
    lines << QStringLiteral("</entry>");
  }
  lines << QStringLiteral("</playlist>") << QStringLiteral("</WinampXML>");
  return WriteText(fileName, lines);
}
