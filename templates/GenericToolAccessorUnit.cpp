/*
 * Gives QString access to a small libxml2 tree: a template root, its options element and the
 * option entries in it. The nodes belong to their document, which must outlive the wrappers around
 * them. Reading goes from GetOptions through GetCount to GetItem; writing starts at NewDocument
 * and appends with Add.
 */
#include "templates/GenericToolAccessorUnit.h"

#include <QByteArray>

#include "platform/xml.h"

namespace {

using platform::xml::isElement;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

void SetAttribute(xmlNode* node, const char* name, const QString& value) {
  // xmlSetProp copies the value, so the temporary UTF-8 buffer may die after the call.
  xmlSetProp(node, X(name), X(value.toUtf8().constData()));
}

// The node is not linked yet; the caller has to put it into the tree.
xmlNode* NewOption(xmlNode* options) { return xmlNewDocNode(options->doc, nullptr, X("option"), nullptr); }

}  // namespace

QString TXMLOptionType::GetName() const { return platform::xml::attribute(Node, "name"); }
void TXMLOptionType::SetName(const QString& Name) { SetAttribute(Node, "name", Name); }
QString TXMLOptionType::GetText() const { return platform::xml::text(Node); }

void TXMLOptionType::SetText(const QString& Text) {
  // Text, not markup: the entry is escaped, so "<" or "&" in it stay characters.
  const QByteArray utf8 = Text.toUtf8();
  // Drops the former content, so a second SetText replaces instead of appending.
  xmlNodeSetContent(Node, nullptr);
  // The length is in UTF-8 bytes, not characters: "é" counts 2.
  xmlAddChild(Node, xmlNewDocTextLen(Node->doc, X(utf8.constData()), static_cast<int>(utf8.size())));
}

int TXMLOptionsType::GetCount() const {
  int count = 0;
  for (xmlNode* n = Node->children; n; n = n->next)
    if (isElement(n, "option")) ++count;
  return count;
}

TXMLOptionType TXMLOptionsType::GetItem(int Index) const {
  // Index drops only at option elements, so the whitespace nodes of an indented file do not count.
  for (xmlNode* n = Node->children; n; n = n->next)
    if (isElement(n, "option") && Index-- == 0) return TXMLOptionType(n);
  // Reached for a negative index or one not below GetCount; the result has no node to read.
  return TXMLOptionType(nullptr);
}

TXMLOptionType TXMLOptionsType::Add() { return TXMLOptionType(xmlAddChild(Node, NewOption(Node))); }

TXMLOptionType TXMLOptionsType::Insert(int Index) {
  for (xmlNode* n = Node->children; n; n = n->next)
    if (isElement(n, "option") && Index-- == 0) return TXMLOptionType(xmlAddPrevSibling(n, NewOption(Node)));
  // An index past the last option appends.
  return Add();
}

xmlDoc* TXMLTemplateType::NewDocument() {
  xmlDoc* doc = xmlNewDoc(X("1.0"));
  xmlDocSetRootElement(doc, xmlNewDocNode(doc, nullptr, X("template"), nullptr));
  // The caller owns the document and must free it.
  return doc;
}

QString TXMLTemplateType::GetId() const { return platform::xml::attribute(Node, "id"); }
void TXMLTemplateType::SetId(const QString& Id) { SetAttribute(Node, "id", Id); }
QString TXMLTemplateType::GetDescription() const { return platform::xml::attribute(Node, "description"); }
void TXMLTemplateType::SetDescription(const QString& Description) { SetAttribute(Node, "description", Description); }

TXMLOptionsType TXMLTemplateType::GetOptions() {
  for (xmlNode* n = Node->children; n; n = n->next)
    if (isElement(n, "options")) return TXMLOptionsType(n);
  // Created on first use, so calling this on a template without options changes the tree.
  return TXMLOptionsType(xmlNewChild(Node, nullptr, X("options"), nullptr));
}
