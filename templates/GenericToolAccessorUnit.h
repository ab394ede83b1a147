#pragma once
// Typed access to the filename-to-tag settings document:
//   <template id="#vt2fn2ttemplate"><options><option name="...">entry</option>...</options></template>
// The wrappers do not own the nodes; the document does.

#include <libxml/tree.h>

#include <QString>

class TXMLOptionType {
 public:
  explicit TXMLOptionType(xmlNode* Node) : Node(Node) {}
  QString GetName() const;
  void SetName(const QString& Name);
  QString GetText() const;  // the list entry
  void SetText(const QString& Text);

 private:
  xmlNode* Node;
};

// The "option" children of "options", in document order; other children are not items.
class TXMLOptionsType {
 public:
  explicit TXMLOptionsType(xmlNode* Node) : Node(Node) {}
  int GetCount() const;
  TXMLOptionType GetItem(int Index) const;  // Index in 0 .. GetCount() - 1
  TXMLOptionType Add();                     // a new option at the end
  TXMLOptionType Insert(int Index);         // a new option before item Index (at the end when past it)

 private:
  xmlNode* Node;
};

class TXMLTemplateType {
 public:
  explicit TXMLTemplateType(xmlNode* Node) : Node(Node) {}
  // A document whose root element is a new "template" (owned by the caller).
  static xmlDoc* NewDocument();
  QString GetId() const;
  void SetId(const QString& Id);
  QString GetDescription() const;
  void SetDescription(const QString& Description);
  // The "options" child; created on first access.
  TXMLOptionsType GetOptions();

 private:
  xmlNode* Node;
};
