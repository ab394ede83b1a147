/*
 * Writes a TRenameTemplate as XML text and reads it back. Both RenameTemplateBytes and
 * SaveRenameTemplate take their content from renameTemplateLines, so the bytes of the one match
 * what the other writes. Loading parses the document, checks the root's id and then walks the
 * field list, the options and the folder generator section, copying attributes into the caller's
 * template. Attribute text passes through attributeText on the way out and read on the way in, and
 * the two must stay matched.
 */
#include "templates/RenameTemplateFile.h"

#include "platform/safe_write.h"
#include "platform/xml.h"
#include "tags/xml_escape.h"

namespace {

// EscapeXML, plus the line breaks and tabs an attribute would otherwise lose to the
// reader's whitespace normalisation.
QString attributeText(const QString& Value) {
  QString Text = EscapeXML(Value);
  // These references go in after EscapeXML, which would otherwise escape their own ampersand and
  // make them plain text.
  Text.replace(QLatin1Char('\t'), QStringLiteral("&#9;"));
  Text.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
  Text.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
  return Text;
}

QString renameAttr(const char* Name, const QString& Value) {
  // Both arguments are filled in by a single arg call, so a value that itself contains "%1" or
  // "%2" stays as it is.
  return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(Name), attributeText(Value));
}

QString option(const char* Name, const QString& Value) {
  return QStringLiteral("<option") + renameAttr("name", QLatin1String(Name)) + renameAttr("value", Value) +
         QStringLiteral("/>");
}

QString flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

QStringList renameTemplateLines(const TRenameTemplate& t) {
  QStringList l;
  l << QStringLiteral("<?xml version=\"1.0\"?>");
  l << QStringLiteral("<template") + renameAttr("id", QLatin1String(RenameTemplateID)) + renameAttr("name", t.Name) +
           QStringLiteral(">");
  l << QStringLiteral("<fields>");
  for (const TRenameField& f : t.Fields)
    l << QStringLiteral("<field") + renameAttr("name", f.Name) + renameAttr("prefix", f.Prefix) +
             renameAttr("suffix", f.Suffix) + renameAttr("emptytext", f.EmptyText) + QStringLiteral("/>");
  l << QStringLiteral("</fields>") << QStringLiteral("<options>");
  l << option("delete_illegal", flag(t.DeleteIllegal)) << option("padding", flag(t.Padding))
    << option("exclude_emptyfields", flag(t.ExcludeEmptyFields)) << option("empty_text", QString());
  l << QStringLiteral("</options>");
  l << QStringLiteral("<foldergen") + renameAttr("usefoldergen", flag(t.UseFolderGen)) + QStringLiteral(">");
  l << QStringLiteral("<fields>");
  for (const QString& Level : t.Levels)
    l << QStringLiteral("<field") + renameAttr("name", Level) + QStringLiteral("/>");
  l << QStringLiteral("</fields>") << QStringLiteral("<options>");
  l << option("EmptyText", t.EmptyText) << option("DestinationDir", t.DestinationDir)
    << option("CopyMethod", t.Copy ? QStringLiteral("copy") : QStringLiteral("move"));
  l << QStringLiteral("</options>") << QStringLiteral("</foldergen>") << QStringLiteral("</template>");
  return l;
}

// The angle brackets that EscapeXML wrote as "&amp;lt;" and "&amp;gt;" read as "&lt;" and
// "&gt;"; they were angle brackets.
QString read(xmlNode* Node, const char* Name) {
  QString Value = platform::xml::attribute(Node, Name);
  Value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  Value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  return Value;
}

// Keeps element nodes only, because the line breaks between the written lines come back from the
// parser as text nodes. A null parent gives an empty list, so a missing section reads as one
// without entries.
std::vector<xmlNode*> elements(xmlNode* Parent) {
  std::vector<xmlNode*> Result;
  if (!Parent) return Result;
  for (xmlNode* n = Parent->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) Result.push_back(n);
  return Result;
}

platform::xml::Ptr<xmlDoc> loadDocument(const QString& FileName) {
  platform::xml::LoadError Error;
  return platform::xml::loadUntrusted(FileName, &Error);
}

// Accepts a null root and answers false, which RenameTemplateName relies on for a document that
// did not load.
bool isTemplateRoot(xmlNode* Root) {
  return Root && platform::xml::attribute(Root, "id") == QLatin1String(RenameTemplateID);
}

}  // namespace

QByteArray RenameTemplateBytes(const TRenameTemplate& Template) {
  return (renameTemplateLines(Template).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool SaveRenameTemplate(const QString& FileName, const TRenameTemplate& Template, QString* Error) {
  const QStringList Lines = renameTemplateLines(Template);
  // The text is checked before the writer is opened, so a refused value leaves the existing file
  // alone.
  if (!platform::xml::isXmlText(Lines.join(QString()))) {
    if (Error) *Error = QStringLiteral("The template holds a character that cannot be saved.");
    return false;
  }
  platform::SafeWriter Writer(FileName);
  if (!Writer.open()) {
    if (Error) *Error = Writer.errorString();
    return false;
  }
  for (const QString& Line : Lines) Writer.write((Line + QStringLiteral("\r\n")).toUtf8());
  if (!Writer.commit()) {
    if (Error) *Error = Writer.errorString();
    return false;
  }
  return true;
}

void LoadRenameTemplate(const QString& FileName, TRenameTemplate& Template) {
  // The lists are emptied before parsing, so they are empty even when this throws; a caller that
  // wants to keep its old rows must pass a copy.
  Template.Fields.clear();
  Template.Levels.clear();
  // The document must live until the function ends, since the nodes used below belong to it.
  const auto Document = loadDocument(FileName);
  xmlNode* Root = Document ? xmlDocGetRootElement(Document.get()) : nullptr;
  if (!Root) throw TRenameTemplateError("Error in template.");
  if (!isTemplateRoot(Root)) throw TRenameTemplateError("Invalid ID");
  Template.Name = read(Root, "name");
  for (xmlNode* f : elements(platform::xml::firstChildElement(Root, "fields"))) {
    // A missing emptytext attribute becomes "Empty Text", while one that is present but empty
    // stays empty. A field without a name is dropped.
    TRenameField Field{
        read(f, "name"), read(f, "prefix"), read(f, "suffix"),
        platform::xml::hasAttribute(f, "emptytext") ? read(f, "emptytext") : QStringLiteral("Empty Text")};
    if (!Field.Name.isEmpty()) Template.Fields.push_back(Field);
  }
  for (xmlNode* o : elements(platform::xml::firstChildElement(Root, "options"))) {
    const QString Name = read(o, "name");
    // Any value but "0" counts as on here, whereas usefoldergen below is on only for exactly "1".
    const bool On = read(o, "value") != u"0";
    if (Name == u"padding") Template.Padding = On;
    if (Name == u"exclude_emptyfields") Template.ExcludeEmptyFields = On;
    if (Name == u"delete_illegal") Template.DeleteIllegal = On;
  }
  xmlNode* FolderGen = platform::xml::firstChildElement(Root, "foldergen");
  if (!FolderGen) return;
  Template.UseFolderGen = read(FolderGen, "usefoldergen") == u"1";
  // The two sections are taken by position, not by element name: the first holds the levels and
  // the second the options, so the writer must keep that order.
  const std::vector<xmlNode*> Parts = elements(FolderGen);
  if (!Parts.empty())
    for (xmlNode* f : elements(Parts[0]))
      if (const QString Name = read(f, "name"); !Name.isEmpty()) Template.Levels << Name;
  if (Parts.size() < 2) return;
  for (xmlNode* o : elements(Parts[1])) {
    const QString Name = read(o, "name");
    const QString Value = read(o, "value");
    if (Name == u"EmptyText") Template.EmptyText = Value;
    if (Name == u"DestinationDir") Template.DestinationDir = Value;
    // Any value other than "copy" means move.
    if (Name == u"CopyMethod") Template.Copy = Value == u"copy";
  }
}

std::optional<QString> RenameTemplateName(const QString& FileName) {
  const auto Document = loadDocument(FileName);
  xmlNode* Root = Document ? xmlDocGetRootElement(Document.get()) : nullptr;
  if (!isTemplateRoot(Root)) return std::nullopt;
  return read(Root, "name");
}

// The two dots are refused anywhere in the name, so "a..b" fails as well.
bool IsValidTemplateName(const QString& Name) {
  return !Name.trimmed().isEmpty() && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\')) &&
         !Name.contains(QStringLiteral(".."));
}
