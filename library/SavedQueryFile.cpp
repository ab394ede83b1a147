/*
 * Writes and reads a custom query as a small XML file. Save checks the name and the texts, builds
 * the XML with Contents and writes it to the path from PathFor; Load parses a file, finds its
 * fields element and passes the children to Apply. Both directions take names and kinds from
 * CustomQueryCriteria, and a criterion's position there is also its index in Query.Values.
 * ReadName tests the root's id and returns the stored name without reading the query.
 */
#include "library/SavedQueryFile.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/safe_write.h"
#include "platform/xml.h"

namespace SavedQueryFile {

namespace {

// A saved query is a few kilobytes; anything that is not a small regular file is none.
platform::xml::Ptr<xmlDoc> LoadDoc(const QString& FileName) {
  const QFileInfo Info(FileName);
  // The limit is 1,048,576 bytes. The size is tested before the parser sees the file.
  if (!Info.isFile() || Info.size() > (1 << 20)) return nullptr;
  return platform::xml::loadUntrusted(FileName, nullptr);
}

// Whether an element is the root of a saved query.
bool IsSavedQuery(xmlDoc* Doc) {
  xmlNode* Root = Doc ? xmlDocGetRootElement(Doc) : nullptr;
  return Root && platform::xml::attribute(Root, "id") == TemplateId();
}

// The first element named "fields", depth first in document order.
xmlNode* FindFields(xmlNode* Node) {
  // Walks the siblings and looks into each element's children before moving on; a null Node ends
  // the search at once.
  for (; Node; Node = Node->next) {
    if (Node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrcmp(Node->name, reinterpret_cast<const xmlChar*>("fields")) == 0) return Node;
    if (xmlNode* Inner = FindFields(Node->children)) return Inner;
  }
  return nullptr;
}

QString Attr(const QString& Text) { return platform::xml::escaped(Text); }

QString Field(const QString& Name, const QString& Value) {
  // The two-argument arg fills both places in one pass, so a "%1" inside a value stays text. Only
  // the value is escaped; names come from the code itself.
  return QStringLiteral("<field name=\"%1\" value=\"%2\"/>").arg(Name, Attr(Value));
}

QString Field(const QString& Name, const QString& Value, const QString& Operator) {
  return QStringLiteral("<field name=\"%1\" value=\"%2\" operator=\"%3\"/>").arg(Name, Attr(Value), Attr(Operator));
}

// One saved element onto the query; names the file may hold but the builder lacks are skipped.
void Apply(TCustomQuery& Query, const QString& Name, const QString& Value, const QString& Operator) {
  // Tested before the suffix, since "all" belongs to the query itself and is not one of the
  // criteria.
  if (Name == QLatin1String("all")) {
    Query.All = Value;
    return;
  }
  // A trailing 2 marks the second value of a criterion, the form Contents writes for numbers and
  // lengths. A criterion's own name must therefore not end in 2, or it would be looked up without
  // it.
  const bool Second = Name.endsWith(u'2');
  const int Index = CriterionIndex(Second ? Name.chopped(1) : Name);
  if (Index < 0) return;
  const TCriterionDef& D = CustomQueryCriteria()[size_t(Index)];
  TCriterionValue& V = Query.Values[size_t(Index)];
  switch (D.Kind) {
    case TCriterionKind::Text:
      if (!Second) V.Text = Value;
      break;
    case TCriterionKind::Number:
    case TCriterionKind::Length:
      if (Second) {
        V.Text2 = Value;
      } else {
        V.Text = Value;
        // An operator that is none of the combo's items selects no item.
        V.Operator = CustomQuery::Operators().contains(Operator) ? Operator : QString();
      }
      break;
    case TCriterionKind::Rating:
      if (!Second) {
        bool Ok = false;
        const int N = Value.trimmed().toInt(&Ok);
        // Text that is not a number selects item 0, and a number outside the list goes to the
        // nearest end: -3 becomes 0.
        V.Index = Ok ? std::clamp(N, 0, int(CustomQuery::RatingItems().size()) - 1) : 0;
      }
      break;
    case TCriterionKind::Library:
    case TCriterionKind::Volume:
      break;  // not part of saved queries
  }
}

}  // namespace

QString TemplateId() { return QStringLiteral("#Vantor2_dbq"); }

QString FileNameFor(const QString& Name) {
  // A slash could lead out of the folder and a zero character could cut the name short in system
  // calls. The empty result tells the caller that the name is refused.
  if (Name.isEmpty() || Name.contains(u'/') || Name.startsWith(u'.') || Name.contains(QChar(0))) return {};
  // Only the part after the last dot is replaced: "Rock.old" gives "Rock.xml" and "a.b.c" gives
  // "a.b.xml". Names that differ only there share one file. The dot is never at position 0, as
  // such names were refused above.
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return (Dot < 0 ? Name : Name.left(Dot)) + QStringLiteral(".xml");
}

QByteArray Contents(const TCustomQuery& Query, const QString& Name) {
  QStringList Lines{QStringLiteral("<?xml version=\"1.0\"?>"),
                    QStringLiteral("<template id=\"%1\" name=\"%2\">").arg(TemplateId(), Attr(Name)),
                    QStringLiteral("<fields operator=\"%1\">").arg(CustomQuery::JoiningWord(Query.Operator))};
  const auto& Criteria = CustomQueryCriteria();
  for (size_t I = 0; I < Criteria.size(); ++I) {
    const TCriterionDef& D = Criteria[I];
    const TCriterionValue& V = Query.Values[I];
    const QString Key = QLatin1String(D.Name);
    switch (D.Kind) {
      case TCriterionKind::Text:
        Lines << Field(Key, V.Text);
        break;
      case TCriterionKind::Number:
      case TCriterionKind::Length:
        // The operator is written with both values, but Apply takes it from the first one only.
        Lines << Field(Key, V.Text, V.Operator) << Field(Key + u'2', V.Text2, V.Operator);
        break;
      case TCriterionKind::Rating:
        Lines << Field(Key, QString::number(V.Index));
        break;
      case TCriterionKind::Library:
      case TCriterionKind::Volume:
        break;
    }
  }
  Lines << Field(QStringLiteral("all"), Query.All) << QStringLiteral("</fields>") << QStringLiteral("</template>");
  return Lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// A refused name would leave just the folder here, so the name has to be tested first, as Save
// does.
QString PathFor(const QString& Folder, const QString& Name) {
  // Joined as text: QDir would take a name starting with ":" for a resource path and write
  // it relative to the working folder.
  return (Folder.endsWith(u'/') ? Folder : Folder + u'/') + FileNameFor(Name);
}

bool Save(const QString& Folder, const QString& Name, const TCustomQuery& Query, QString* Error,
          platform::SaveNotes* Notes) {
  const QString File = FileNameFor(Name);
  const auto Fail = [Error](const QString& Why) {
    if (Error) *Error = Why;
    return false;
  };
  if (File.isEmpty()) return Fail(QStringLiteral("\"%1\" is not a valid query name.").arg(Name));
  // Every free text is tested before anything is written, because escaping cannot help with
  // control characters that XML 1.0 does not allow at all.
  QStringList Texts{Name, Query.All};
  for (const TCriterionValue& V : Query.Values) Texts << V.Text << V.Text2;
  for (const QString& T : Texts)
    if (!platform::xml::isXmlText(T))
      return Fail(QStringLiteral("The query holds a character that a query file cannot keep."));
  const QString Path = PathFor(Folder, Name);
  QString Why;
  if (!platform::safeWriteFile(Path, Contents(Query, Name), &Why, Notes))
    return Fail(QStringLiteral("Cannot create file \"%1\". %2").arg(Path, Why));
  return true;
}

// On failure Name is emptied, so no earlier value is left in it. Name may be null when only the
// test is wanted.
bool ReadName(const QString& FileName, QString* Name) {
  const platform::xml::Ptr<xmlDoc> Doc = LoadDoc(FileName);
  if (!IsSavedQuery(Doc.get())) {
    if (Name) Name->clear();
    return false;
  }
  if (Name) *Name = platform::xml::attribute(xmlDocGetRootElement(Doc.get()), "name");
  return true;
}

// Returns false only when no document could be loaded. Values the file does not name keep what
// Query already held, so a caller who wants just the saved query passes a fresh one. The root's id
// is not tested here; ReadName does that.
bool Load(const QString& FileName, TCustomQuery& Query) {
  const platform::xml::Ptr<xmlDoc> Doc = LoadDoc(FileName);
  if (!Doc) return false;
  xmlNode* Fields = FindFields(xmlDocGetRootElement(Doc.get()));
  if (!Fields) return true;  // nothing to take
  Query.Operator = CustomQuery::JoiningWord(platform::xml::attribute(Fields, "operator"));
  for (xmlNode* Child = Fields->children; Child; Child = Child->next) {
    if (Child->type != XML_ELEMENT_NODE) continue;
    // An empty value is still applied and clears the criterion's text; only an element that lacks
    // the attribute is passed over.
    if (!platform::xml::hasAttribute(Child, "name") || !platform::xml::hasAttribute(Child, "value")) continue;
    Apply(Query, platform::xml::attribute(Child, "name"), platform::xml::attribute(Child, "value"),
          platform::xml::attribute(Child, "operator"));
  }
  return true;
}

}  // namespace SavedQueryFile
