#include "oquin/OquinDataDocument.h"

#include <iconv.h>

#include <cerrno>

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/xml.h"
#include "tags/MixTagText.h"
#include "tags/xml_escape_once.h"

namespace {

using platform::xml::attribute;
using platform::xml::hasAttribute;

QString nameOf(const xmlNode* Node) { return QString::fromUtf8(reinterpret_cast<const char*>(Node->name)); }

xmlNode* child(xmlNode* Parent, const QString& Name) {
  if (!Parent) return nullptr;
  for (xmlNode* N = Parent->children; N; N = N->next)
    if (N->type == XML_ELEMENT_NODE && nameOf(N) == Name) return N;
  return nullptr;
}

xmlNode* root(xmlDoc* Doc, const char* Name) {
  xmlNode* R = Doc ? xmlDocGetRootElement(Doc) : nullptr;
  return R && nameOf(R) == QLatin1String(Name) ? R : nullptr;
}

// A value as attribute text: escaped once, so the transform reads exactly the value. Text
// from a file or the library is never markup: an angle bracket in a title stays a character.
// Line breaks and tabs are references, which an attribute keeps.
QString esc(const QString& Text) {
  return EscapeXMLOnce(platform::xml::xmlCharacters(Text))
      .replace(u'\n', QLatin1String("&#10;"))
      .replace(u'\r', QLatin1String("&#13;"))
      .replace(u'\t', QLatin1String("&#9;"));
}

struct Caption {
  QString DisplayName;
  QString Type;
};

// The section pairs: export section, filter and language section, data element names.
struct Section {
  const char* Export;
  const char* Fields;
  const char* Group;
  const char* Item;
};
const Section MPEG{"MPEG", "MPEG_FIELDS", "MPEGFields", "MPEGField"};
const Section ID3V2{"ID3V2", "ID3V2_FIELDS", "ID3v2Fields", "ID3v2Field"};
const Section ID3V1{"ID3V1", "ID3V1_FIELDS", "ID3v1Fields", "ID3v1Field"};
const Section Ogg{"OggVorbis", "OGG_FIELDS", "OggFields", "OggField"};

// One element per field of the export section that the filter names, in the export's order.
void appendFields(QStringList& Lines, xmlNode* ExportSection, xmlNode* FilterRoot, xmlNode* LanguageRoot,
                  const Section& S) {
  Lines << QStringLiteral("<%1>").arg(QLatin1String(S.Group));
  xmlNode* FilterSection = child(FilterRoot, QLatin1String(S.Fields));
  xmlNode* LanguageSection = child(LanguageRoot, QLatin1String(S.Fields));
  for (xmlNode* F = ExportSection ? ExportSection->children : nullptr; F; F = F->next) {
    if (F->type != XML_ELEMENT_NODE) continue;
    const QString Name = nameOf(F);
    if (!child(FilterSection, Name)) continue;
    if (&S == &ID3V2 && Name == QLatin1String("VANTOR2MIX")) continue;
    // A field the language file lacks, or one without a caption, shows its element name.
    xmlNode* L = child(LanguageSection, Name);
    const QString Display = L && hasAttribute(L, "DISPLAYNAME") ? attribute(L, "DISPLAYNAME") : Name;
    const QString Type = L ? attribute(L, "TYPE") : QString();
    const QString Content = platform::xml::text(F);
    const QString Head = QStringLiteral("<%1 FLDNAME=\"%2\" DISPLAYNAME=\"%3\"").arg(QLatin1String(S.Item), Name, esc(Display));
    if (Type.isEmpty())
      Lines << Head + QStringLiteral(" CONTENT=\"%1\"/>").arg(esc(Content));
    else if (Type == QLatin1String("link"))
      Lines << Head + QStringLiteral(" CONTENT=\"%1\" TYPE=\"%2\" SRC=\"%3\"/>")
                          .arg(esc(Content), esc(Type), esc(attribute(F, "SRC")));
    else if (Type == QLatin1String("image"))
      Lines << Head + QStringLiteral(" SRC=\"%1\" CONTENT=\"%2\" TYPE=\"%3\" PICTYPE=\"%4\"/>")
                          .arg(esc(attribute(F, "SRC")), esc(Content), esc(Type), esc(attribute(F, "PICTYPE")));
    else if (Type == QLatin1String("comment"))
      Lines << Head + QStringLiteral(" CONTENT=\"%1\" TYPE=\"%2\" DESCRIPTION=\"%3\"/>")
                          .arg(esc(Content), esc(Type), esc(attribute(F, "DESCRIPTION")));
  }
  Lines << QStringLiteral("</%1>").arg(QLatin1String(S.Group));
}

QString dump(xmlDoc* Doc, xmlNode* Node) {
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> Buffer(xmlBufferCreate(), xmlBufferFree);
  if (!Buffer || xmlNodeDump(Buffer.get(), Doc, Node, 0, 0) < 0) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(Buffer.get())));
}

// The mix-tag document with its values as typed: the tag's own escape (an angle bracket
// stored as "&lt;" inside the text) is undone in every text, so the page shows the title the
// user typed, as text.
// Whether a name can be written in every encoding the document is offered in. A character
// reference stands for a character the encoding lacks in text, never in a name.
bool asciiName(const xmlChar* Name) {
  for (const xmlChar* C = Name; C && *C; ++C)
    if (*C >= 0x80) return false;
  return true;
}
bool writableName(const xmlNode* N) { return asciiName(N->name) && (!N->ns || asciiName(N->ns->prefix)); }

QString mixDocument(xmlDoc* Doc, xmlNode* Root) {
  if (!writableName(Root)) return {};
  std::unique_ptr<xmlNode, decltype(&xmlFreeNode)> Copy(xmlDocCopyNode(Root, Doc, 1), xmlFreeNode);
  if (!Copy) return {};
  // Elements and attributes whose names are not ASCII are no part of a mix tag; they go,
  // so the document stays well-formed in any encoding.
  const std::function<void(xmlNode*)> Unescape = [&](xmlNode* N) {
    for (xmlAttr* A = N->properties; A;) {
      xmlAttr* Next = A->next;
      if (!asciiName(A->name) || (A->ns && !asciiName(A->ns->prefix))) xmlRemoveProp(A);
      A = Next;
    }
    for (xmlNode* C = N->children; C;) {
      xmlNode* Next = C->next;
      if (C->type == XML_TEXT_NODE || C->type == XML_CDATA_SECTION_NODE) {
        // A text node takes its content as it stands (no entity parsing).
        const QByteArray Value = MixTagValue(platform::xml::text(C)).toUtf8();
        xmlNodeSetContent(C, reinterpret_cast<const xmlChar*>(Value.constData()));
      } else if (C->type == XML_ELEMENT_NODE && !writableName(C)) {
        xmlUnlinkNode(C);
        xmlFreeNode(C);
      } else if (C->type == XML_ELEMENT_NODE) {
        Unescape(C);
      }
      C = Next;
    }
  };
  Unescape(Copy.get());
  return platform::xml::xmlCharacters(dump(Doc, Copy.get()));
}

}  // namespace

QByteArray EncodeWithReferences(const QString& Text, const QString& Encoding) {
  const QString Name = Encoding.trimmed().isEmpty() ? QStringLiteral("ISO-8859-1") : Encoding.trimmed();
  iconv_t Converter = iconv_open(Name.toLatin1().constData(), "UTF-8");
  if (Converter == iconv_t(-1)) return EncodeWithReferences(Text, QStringLiteral("ISO-8859-1"));
  QByteArray Out;
  Out.reserve(Text.size() + 16);
  const QByteArray In = Text.toUtf8();
  char* InPtr = const_cast<char*>(In.constData());
  size_t InLeft = size_t(In.size());
  char Buffer[4096];
  while (InLeft > 0) {
    char* OutPtr = Buffer;
    size_t OutLeft = sizeof Buffer;
    const size_t R = iconv(Converter, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Out.append(Buffer, qsizetype(sizeof Buffer - OutLeft));
    if (R != size_t(-1) || errno == E2BIG) continue;
    // A character the encoding cannot hold (or, never from valid UTF-8, a broken one):
    // write it as a reference and go on after it.
    const auto Lead = static_cast<unsigned char>(*InPtr);
    const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    const QString Char = QString::fromUtf8(InPtr, qMin<qsizetype>(Length, qsizetype(InLeft)));
    const uint Code = Char.isEmpty() ? 0xFFFD : Char.toUcs4().value(0, 0xFFFD);
    Out += "&#" + QByteArray::number(Code) + ';';
    InPtr += qMin<size_t>(size_t(Length), InLeft);
    InLeft -= qMin<size_t>(size_t(Length), InLeft);
  }
  iconv_close(Converter);
  return Out;
}

QByteArray BuildOquinDataDocument(xmlDoc* Export, xmlDoc* Filter, xmlDoc* Language, const QString& Encoding) {
  xmlNode* ExportRoot = Export ? xmlDocGetRootElement(Export) : nullptr;
  xmlNode* FilterRoot = root(Filter, "TEMPLATE");
  xmlNode* LanguageRoot = root(Language, "FIELDS");
  QStringList Lines;
  Lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(esc(Encoding)) << QStringLiteral("<DataFields>");
  appendFields(Lines, child(ExportRoot, QLatin1String(MPEG.Export)), FilterRoot, LanguageRoot, MPEG);
  if (xmlNode* V2 = child(ExportRoot, QLatin1String(ID3V2.Export))) {
    appendFields(Lines, V2, FilterRoot, LanguageRoot, ID3V2);
    if (xmlNode* Mix = child(V2, QStringLiteral("VANTOR2MIX"))) {
      Lines << QStringLiteral("<MixFields>");
      for (xmlNode* N = Mix->children; N; N = N->next)
        if (N->type == XML_ELEMENT_NODE) {
          Lines << mixDocument(Export, N);
          break;
        }
      Lines << QStringLiteral("</MixFields>");
    }
  }
  if (xmlNode* V1 = child(ExportRoot, QLatin1String(ID3V1.Export))) appendFields(Lines, V1, FilterRoot, LanguageRoot, ID3V1);
  if (xmlNode* O = child(ExportRoot, QLatin1String(Ogg.Export))) appendFields(Lines, O, FilterRoot, LanguageRoot, Ogg);
  Lines << QStringLiteral("<HELPERS>");
  if (xmlNode* Helpers = child(LanguageRoot, QStringLiteral("HELPER_FIELDS")))
    for (xmlNode* H = Helpers->children; H; H = H->next)
      if (H->type == XML_ELEMENT_NODE)
        Lines << QStringLiteral("<HELPER name=\"%1\" show=\"%2\"/>").arg(esc(nameOf(H)), esc(attribute(H, "DISPLAYNAME")));
  Lines << QStringLiteral("</HELPERS>") << QStringLiteral("</DataFields>");
  return EncodeWithReferences(Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), Encoding);
}
