/*
 * Decides at start-up whether the plug-in may run, by trying its libraries rather than only
 * looking for them. RunStartupChecks goes first through the XML check, which compares versions and
 * then runs a tiny transformation, and after that through the library list. The single checks
 * return true for a failure they have already reported, while RunStartupChecks returns true for
 * success, so the sense flips between them.
 */
#include "plugin/OquinStartupChecks.h"

#include <dlfcn.h>
#include <libxml/xmlversion.h>
#include <libxslt/xsltconfig.h>
#include <libxslt/xsltutils.h>

#include <QFile>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/xml.h"
#include "platform/xslt.h"

namespace {

const char* const ParserAddress = "https://gitlab.gnome.org/GNOME/libxml2";

using platform::infoBox;

}  // namespace

QStringList& CheckedLibraries() {
  // One list for the whole process, handed out by reference: a change made by a caller stays in
  // force for later checks.
  static QStringList Libraries{QStringLiteral("libxml2.so.2"), QStringLiteral("libxslt.so.1"),
                               QStringLiteral("libogg.so.0"), QStringLiteral("libvorbis.so.0"),
                               QStringLiteral("libvorbisfile.so.3")};
  return Libraries;
}

bool CheckLibrary(const QString& Name) {
  // RTLD_NOW resolves the library's undefined functions at once, so a library with a missing
  // symbol or dependency fails here and not at a later call.
  if (void* Handle = ::dlopen(QFile::encodeName(Name).constData(), RTLD_NOW | RTLD_LOCAL)) {
    ::dlclose(Handle);
    return false;
  }
  infoBox(QStringLiteral("The Dynamic Link Library (DLL)\r\r\t%1\r\rcould not be located and loaded.\r\r"
                         "Make sure that the file is available on your computer\r"
                         "with a directory that exists in your environment settings.\r\r"
                         "Oquin is disabled until this problem has been resolved.")
              .arg(Name));
  return true;
}

bool XmlVersionsTooOld(int ParserInUse, int ParserBuilt, int ProcessorInUse, int ProcessorBuilt) {
  // Equal versions pass, and one older library is enough to fail: 20913 in use against 20914 built
  // shows the message, whatever the other pair says.
  if (ParserInUse >= ParserBuilt && ProcessorInUse >= ProcessorBuilt) return false;
  infoBox(QStringLiteral("The version of MXSML is to old.\r\rPlease download and install an updated version from:"
                         "\r\r\t%1\r\rOquin is disabled until this problem has been resolved.")
              .arg(QLatin1String(ParserAddress)));
  return true;
}

bool CheckXmlParser() {
  // The parser gives its running version as text; atoi reads the leading digits and ignores any
  // suffix after them.
  const int ParserInUse = std::atoi(xmlParserVersion);
  if (XmlVersionsTooOld(ParserInUse, LIBXML_VERSION, xsltLibxsltVersion, LIBXSLT_VERSION)) return true;
  auto Data = platform::xml::parseUntrusted("<?xml version=\"1.0\"?><check>ok</check>");
  auto Sheet = platform::xml::parseUntrusted(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of select=\"check\"/></xsl:template>"
      "</xsl:stylesheet>");
  // The transformation runs only if both documents parsed. It takes over the stylesheet, while the
  // data document stays owned here.
  const bool Works = Data && Sheet &&
                     platform::xml::transform(std::move(Sheet), Data.get(), QString()).output.trimmed() == "ok";
  if (Works) return false;
  infoBox(QStringLiteral("Error initializing MSXML\r\rOquin could not successfully initialize MSXML.\r"
                         "Please make sure that you have an up-to-date version\rof MSXML (v4.0+) installed on your "
                         "system.\r\rThe most recent version of MSXML can be downloaded at: \r\t%1"
                         "\r\rOquin is disabled until this problem has been resolved.")
              .arg(QLatin1String(ParserAddress)));
  return true;
}

bool RunStartupChecks() {
  if (CheckXmlParser()) return false;
  for (const QString& Name : CheckedLibraries())
    if (CheckLibrary(Name)) return false;
  return true;
}
