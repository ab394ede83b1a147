// Text written through the XML escaping reads back unchanged, in an attribute as in element
// content, by python's XML parser and by the program's own reader.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/xml.h"
#include "support/peer_process.h"

namespace {

// Prints one [attribute, text] pair for each child of the root, in document order. ElementTree
// gives None for an element without text, hence the fallback to "". json.dumps writes non-ASCII
// characters as escapes, so the output does not depend on python's console encoding.
const char* kReadBack = R"(
import json, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(json.dumps([[v.get("a"), v.text or ""] for v in root]))
)";

}  // namespace

TEST(XmlEscaping, TextRoundTripsThroughAttributesAndContent) {
  // A parser turns a raw tab or line break in an attribute into a space, and a raw CR LF anywhere
  // into a single LF, so these values survive only as character references. "&amp;" fails if the
  // ampersand is left as it stands or unescaped twice. The last value ends in a character outside
  // the 16-bit range, which a QString holds as two units.
  const QStringList values{QStringLiteral("plain"),
                           QStringLiteral("A & \"B\" <C> 'd'"),
                           QStringLiteral("tab\there"),
                           QStringLiteral("two\nlines"),
                           QStringLiteral("cr\r\nlf"),
                           QStringLiteral("  spaced  "),
                           QStringLiteral("&amp; stays literal"),
                           QString::fromUtf8("é€ 𝄞")};
  QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>");
  for (const QString& v : values) {
    ASSERT_TRUE(platform::xml::isXmlText(v));
    const QString e = platform::xml::escaped(v);
    // One arg call fills both places, so the attribute and the content get the very same escaped
    // text.
    document += QStringLiteral("<v a=\"%1\">%1</v>").arg(e);
  }
  document += QStringLiteral("</list>\n");

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("values.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(document.toUtf8());
  file.close();

  const PeerResult peer = runPython(kReadBack, {path});
  ASSERT_TRUE(peer.ran && peer.exitCode == 0) << peer.err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(peer.out.toUtf8()).array();
  // Checked before the loop, which indexes rows by the position in values.
  ASSERT_EQ(rows.size(), values.size());

  platform::xml::LoadError error;
  auto doc = platform::xml::loadUntrusted(path, &error);
  ASSERT_TRUE(doc) << error.reason.toStdString();
  // The nodes belong to doc, so it has to stay alive while node walks them.
  xmlNode* node = xmlDocGetRootElement(doc.get())->children;
  for (int i = 0; i < values.size(); ++i) {
    const QString& v = values[i];
    EXPECT_EQ(rows[i].toArray()[0].toString(), v) << "python attribute " << i;
    EXPECT_EQ(rows[i].toArray()[1].toString(), v) << "python text " << i;
    while (node && node->type != XML_ELEMENT_NODE) node = node->next;
    // Stops the test when there are fewer elements than values, before a null node is read.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(platform::xml::attribute(node, "a"), v) << "own attribute " << i;
    EXPECT_EQ(platform::xml::text(node), v) << "own text " << i;
    node = node->next;
  }
}
