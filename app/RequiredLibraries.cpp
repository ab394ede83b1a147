#include "app/RequiredLibraries.h"

#include <cstdlib>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlversion.h>
#include <png.h>

namespace {

// libpng refuses to create its read structure for a library of another series than the
// one the program was compiled against; a NULL answer is that refusal.
bool PNGLibraryUsable() {
  if (png_access_version_number() / 100 != PNG_LIBPNG_VER / 100) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_destroy_read_struct(&png, nullptr, nullptr);
  return true;
}

bool XMLLibraryUsable() {
  // Initialises the parser and reports a mismatch of the headers and the library.
  xmlCheckVersion(LIBXML_VERSION);
  if (std::atoi(xmlParserVersion) / 10000 != LIBXML_VERSION / 10000) return false;
  static const char kProbe[] = "<?xml version=\"1.0\"?><probe><item>1</item></probe>";
  xmlDocPtr doc = xmlReadMemory(kProbe, int(std::strlen(kProbe)), "probe.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return false;
  const xmlNode* root = xmlDocGetRootElement(doc);
  const bool ok = root && xmlStrEqual(root->name, BAD_CAST "probe");
  xmlFreeDoc(doc);
  return ok;
}

}  // namespace

QString CheckRequiredLibraries() {
  if (!PNGLibraryUsable()) return QStringLiteral("LPNG");
  if (!XMLLibraryUsable()) return QStringLiteral("XML");
  return QString();
}

QString RequiredLibraryMessage(const QString& Result) {
  if (Result == u"LPNG")
    return QStringLiteral(
        "The PNG library (libpng %1.x) is missing or of another version.\r\r"
        "This library is installed with Vantor2\rand its packages\r\r"
        "You should try to uninstall and\rre-install Vantor2")
        .arg(QString::fromLatin1(PNG_LIBPNG_VER_STRING).section(u'.', 0, 1));
  if (Result == u"XML")
    return QStringLiteral(
        "Could not initialize the XML parser (libxml2)\r\r"
        "A possible reason why you receive this message\ris that the installed libxml2\r"
        "does not match the one Vantor2 was built with.\r\r"
        "You can try to install the Debian package libxml2 again\r\r"
        "or try to re-install Vantor2");
  return QString();
}
