#pragma once
// The one way the program reads and writes XML files with libxml2. Files come from
// anywhere, so the reader never touches the network, loads no DTD, expands no entity and
// refuses any document that carries a document type at all (the way to blow a small file
// up into gigabytes); its errors are not printed on the console.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::xml {

struct Free {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
  void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
  void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
  void operator()(xmlChar* s) const { xmlFree(s); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Free>;

// The parsed document; nullptr when the text is not well-formed XML or has a DOCTYPE.
Ptr<xmlDoc> parseUntrusted(const QByteArray& data);
// The same for a document held as decoded text (a tag frame's value): whatever encoding its
// declaration names, the text is parsed as the characters it holds. nullptr also for a text
// that is empty or only white space.
Ptr<xmlDoc> parseUntrustedText(const QString& text);

// Why a file did not load: the parser's error code (or ObjectNotFound when the file cannot
// be read), its reason and where it stopped (line and column from 1; 0 when unknown).
struct LoadError {
  int code = 0;
  QString reason;
  int line = 0;
  int column = 0;
};
// "The object was not found": the code of a file that does not exist or cannot be read.
inline constexpr int ObjectNotFound = int(0x800C0006u);
// The code of a document refused for its document type declaration.
inline constexpr int DoctypeRefused = 0x2000;
// Reads and parses a file as parseUntrusted does. The document keeps the file's address,
// so relative references in it resolve against its folder. nullptr and `error` on failure.
Ptr<xmlDoc> loadUntrusted(const QString& path, LoadError* error);

// An attribute's value (empty when absent) and whether it is there at all.
QString attribute(xmlNode* node, const char* name);
bool hasAttribute(xmlNode* node, const char* name);
// The text an element holds (all its text, entity references resolved).
QString text(xmlNode* node);
// A string of libxml2 (UTF-8) as text, every character kept; empty for nullptr.
QString fromXml(const xmlChar* s);

// Whether `node` is an element of that name (false for nullptr).
bool isElement(xmlNode* node, const char* name);
// The first child element of `parent` with that name; nullptr when there is none or no parent.
xmlNode* firstChildElement(xmlNode* parent, const char* name);

// Text for an attribute value or element content: markup characters become entity
// references once, so any XML reader gets back exactly the original text.
QString escaped(const QString& text);

// False when the text holds a character that XML 1.0 has no form for, not even as a
// character reference: a file holding one is rejected by every reader, this one included.
bool isXmlText(const QString& text);
// The text without the characters isXmlText refuses (controls other than tab, LF and CR,
// lone surrogates, U+FFFE and U+FFFF): what a value can keep of itself in an XML file.
QString xmlCharacters(const QString& text);

}  // namespace platform::xml
