/*
 * Walks a rendered page's element tree, puts the template folder in place of its placeholder in
 * address attributes, then keeps or removes each such attribute. The decision goes from a scheme
 * test to a folder test: http and https stay, while file addresses and those without a scheme
 * become a path. That path and the permitted folders are resolved the same way before they are
 * compared. Nothing is kept between calls.
 */
#include "oquin/OquinPageLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

namespace {

const QLatin1String TemplateDir("~templatedir~");

// The attributes of HTML (and SVG's xlink:href) whose value is an address.
bool IsAddressAttribute(const xmlAttr* Attribute) {
  static const QStringList Names{
      "href",     "src",    "background", "action", "formaction", "cite",   "longdesc", "usemap",   "codebase",
      "data",     "poster", "lowsrc",     "dynsrc", "profile",    "classid", "archive", "manifest", "icon",
      "srcset"};
  // With a declared prefix, libxml2 holds only the local name here, so xlink:href compares as
  // href.
  const QString Name = QString::fromUtf8(reinterpret_cast<const char*>(Attribute->name)).toLower();
  return Names.contains(Name);
}

// The file an address without a scheme names, resolved against the page's folder.
QString PathOf(const QString& Reference, const QString& PageFolder) {
  QString Path = Reference;
  // The cut comes before decoding, so an escaped "%3F" or "%23" stays part of the file name.
  const qsizetype End = Path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (End >= 0) Path.truncate(End);
  Path = QUrl::fromPercentEncoding(Path.toUtf8());
  return QDir::cleanPath(Path.startsWith(u'/') ? Path : PageFolder + u'/' + Path);
}

QString Resolved(const QString& Path) {
  // canonicalFilePath follows symbolic links but is empty for a path that does not exist; that
  // case gets only textual cleaning.
  const QString Canonical = QFileInfo(Path).canonicalFilePath();
  return Canonical.isEmpty() ? QDir::cleanPath(Path) : Canonical;
}

bool IsInside(const QString& Path, const QStringList& Folders) {
  const QString File = Resolved(Path);
  for (const QString& Folder : Folders) {
    // An empty folder would become the root "/" below and admit every absolute path.
    if (Folder.isEmpty()) continue;
    const QString Root = Resolved(Folder);
    // The added slash keeps "/a/lang" from admitting "/a/language/x".
    if (File == Root || File.startsWith(Root.endsWith(u'/') ? Root : Root + u'/')) return true;
  }
  return false;
}

}  // namespace

bool IsAllowedPageLink(const QString& Address, const TOquinLinkRules& Rules) {
  // Browsers ignore blanks, tabs and line breaks anywhere in an address ("java\tscript:").
  QString Link;
  for (const QChar C : Address)
    if (C.unicode() > 0x20 && C.unicode() != 0x7F) Link += C;
  if (Link.isEmpty() || Link.startsWith(u'#')) return true;
  static const QRegularExpression Scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
  const QRegularExpressionMatch M = Scheme.match(Link);
  if (M.hasMatch()) {
    const QString Name = M.captured(1).toLower();
    if (Name == QLatin1String("http") || Name == QLatin1String("https")) return true;
    if (Name != QLatin1String("file")) return false;
    const QUrl Url(Link);
    // A file address with a foreign host names another machine.
    if (!Url.isValid() || !(Url.host().isEmpty() || Url.host() == QLatin1String("localhost"))) return false;
    return IsInside(QDir::cleanPath(Url.path()), Rules.Folders);
  }
  // "//host/..." takes the page's scheme (file) to another host.
  if (Link.startsWith(QLatin1String("//")) || Link.startsWith(QLatin1String("\\\\"))) return false;
  return IsInside(PathOf(Link, Rules.PageFolder), Rules.Folders);
}

void RestrictPageLinks(xmlDoc* Page, const TOquinLinkRules& Rules) {
  const std::function<void(xmlNode*)> Walk = [&](xmlNode* Node) {
    for (xmlNode* N = Node; N; N = N->next) {
      if (N->type != XML_ELEMENT_NODE) continue;
      for (xmlAttr* A = N->properties; A;) {
        // xmlRemoveProp frees the attribute, so its successor is fetched first.
        xmlAttr* Next = A->next;
        if (IsAddressAttribute(A)) {
          QString Value = platform::xml::text(reinterpret_cast<xmlNode*>(A));
          if (Value.contains(TemplateDir)) {
            Value.replace(TemplateDir, Rules.TemplateFolder);
            // This changes the existing attribute in place, so A stays valid for the check that
            // follows.
            xmlSetNsProp(N, A->ns, A->name, reinterpret_cast<const xmlChar*>(Value.toUtf8().constData()));
          }
          if (!IsAllowedPageLink(Value, Rules)) xmlRemoveProp(A);
        }
        A = Next;
      }
      Walk(N->children);
    }
  };
  Walk(Page ? Page->children : nullptr);
}
