/*
 * Turns template files into TDTETemplate values and back, and lists the ones in a folder. Reading
 * parses the bytes, checks the root element and its id, then collects the options in document
 * order. Writing builds the lines, encodes them, checks the whole text and only then hands it to
 * the safe writer. The listing puts each candidate through the same reader, so a file appears
 * there exactly when it can be read as a template.
 */
#include "templates/DTE_TemplateAccessorUnit.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/http.h"
#include "platform/safe_write.h"
#include "platform/xml.h"

namespace {

// A file with a declaration is parsed as it declares itself; one without is text the old
// writer left in the system's single-byte code page unless it is valid UTF-8.
platform::xml::Ptr<xmlDoc> parseTemplateFile(const QByteArray& Bytes) {
  // Head serves only to look for the declaration behind a byte order mark or blanks; the parser
  // gets the untouched Bytes.
  QByteArray Head = Bytes;
  if (Head.startsWith("\xEF\xBB\xBF")) Head.remove(0, 3);
  if (Head.trimmed().startsWith("<?xml")) return platform::xml::parseUntrusted(Bytes);
  return platform::xml::parseUntrustedText(platform::decodeText(Bytes));
}

// The result starts with a space, so calls can be chained after a tag name. Both markers are
// filled in one arg call, so a "%1" inside Value stays plain text.
QString dteAttr(const char* Name, const QString& Value) {
  return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(Name), platform::xml::escaped(Value));
}

QStringList dteTemplateLines(const TDTETemplate& t) {
  QStringList l;
  l << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  l << QStringLiteral("<template") + dteAttr("id", QLatin1String(DTETemplateID)) +
           dteAttr("description", t.Description) + QStringLiteral(">");
  l << QStringLiteral("  <options>");
  for (const TDTETemplateOption& o : t.Options)
    l << QStringLiteral("    <option") + dteAttr("name", o.Name) + QStringLiteral(">") +
             (o.Checked ? QStringLiteral("Yes") : QStringLiteral("No")) + QStringLiteral("</option>");
  l << QStringLiteral("  </options>") << QStringLiteral("</template>");
  return l;
}

}  // namespace

QStringList TDTETemplate::Lines() const {
  QStringList Result;
  for (const TDTETemplateOption& o : Options)
    Result << o.Name + (o.Checked ? QStringLiteral("=1") : QStringLiteral("=0"));
  return Result;
}

std::optional<TDTETemplate> ReadDTETemplate(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto Document = parseTemplateFile(File.readAll());
  // Root and the nodes below it point into Document, which must therefore live until the template
  // is filled.
  xmlNode* Root = Document ? xmlDocGetRootElement(Document.get()) : nullptr;
  if (!platform::xml::isElement(Root, "template") ||
      platform::xml::attribute(Root, "id") != QLatin1String(DTETemplateID))
    return std::nullopt;
  TDTETemplate Template;
  Template.Description = platform::xml::attribute(Root, "description");
  xmlNode* Options = platform::xml::firstChildElement(Root, "options");
  // The children include the whitespace between elements, hence the element test. A file without
  // an options element still gives a template, with no options.
  for (xmlNode* n = Options ? Options->children : nullptr; n; n = n->next)
    if (platform::xml::isElement(n, "option"))
      Template.AddOption(platform::xml::attribute(n, "name"),
                         platform::xml::text(n).trimmed().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0);
  return Template;
}

QByteArray DTETemplateBytes(const TDTETemplate& Template) {
  return (dteTemplateLines(Template).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool SaveDTETemplate(const QString& FileName, const TDTETemplate& Template, QString* Error,
                     platform::SaveNotes* Notes) {
  const QByteArray Bytes = DTETemplateBytes(Template);
  // Escaping cannot help a character such as U+0001, which XML 1.0 forbids even as a reference.
  // Testing before the write leaves an existing file untouched.
  if (!platform::xml::isXmlText(QString::fromUtf8(Bytes))) {
    if (Error) *Error = QStringLiteral("The template holds a character that cannot be saved.");
    return false;
  }
  return platform::safeWriteFile(FileName, Bytes, Error, Notes);
}

std::vector<TDTETemplateEntry> ListDTETemplates(const QString& Folder) {
  std::vector<TDTETemplateEntry> Result;
  // QDir takes an empty path as the current directory, which would list unrelated files.
  if (Folder.isEmpty()) return Result;
  const QDir Dir(Folder);
  QStringList Matching;
  for (const QString& Name : Dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (Name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) Matching << Name;
  std::sort(Matching.begin(), Matching.end(), [](const QString& a, const QString& b) {
    // Names equal but for case fall back to an exact comparison, so the order does not vary:
    // "Rock.xml" comes before "rock.xml".
    const int Blind = a.compare(b, Qt::CaseInsensitive);
    return Blind != 0 ? Blind < 0 : a < b;
  });
  // Each file is opened and parsed in full just for its description, so the cost grows with the
  // folder.
  for (const QString& Name : Matching)
    if (const auto Template = ReadDTETemplate(Dir.filePath(Name))) Result.push_back({Name, Template->Description});
  return Result;
}
