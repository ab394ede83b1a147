#include "oquin/OquinDataDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "oquin/DocRenderUnit.h"
#include "platform/xml.h"
#include "support/peer_process.h"

namespace {

platform::xml::Ptr<xmlDoc> shippedLanguage() {
  QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/share/plugins/oquin/lang/eng.xml"));
  return file.open(QIODevice::ReadOnly) ? platform::xml::parseUntrusted(file.readAll()) : nullptr;
}

// A mix tag read from a file may hold elements and attributes whose names are not ASCII. A
// name cannot take a character reference, so written in ISO-8859-1 they would break the data
// document; they are left out, and the rest of the mix tag stays.
TEST(OquinDataDocument, MixTagNamesTheEncodingCannotHoldAreLeftOut) {
  const QByteArray exported = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><ID3V2><TITLE>Song</TITLE><VANTOR2MIX>"
      "<Tracks \u00e9t\u00e9=\"1\" kind=\"mix\"><Track><Title>First \u20ac</Title><b\u0e31r/>"
      "<Artist \u03a9=\"x\">Someone</Artist></Track></Tracks></VANTOR2MIX></ID3V2></xml>").toUtf8();
  const auto exportDoc = platform::xml::parseUntrusted(exported);
  const auto filter = platform::xml::parseUntrusted(TDocRender::DefaultFilter());
  const auto language = shippedLanguage();
  ASSERT_TRUE(exportDoc && filter && language);
  QTemporaryDir dir;
  for (const char* encoding : {"ISO-8859-1", "UTF-8"}) {
    SCOPED_TRACE(encoding);
    const QByteArray document =
        BuildOquinDataDocument(exportDoc.get(), filter.get(), language.get(), QString::fromLatin1(encoding));
    const QString path = dir.filePath(QStringLiteral("data.xml"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(document);
    out.close();
    const PeerResult lint = runProgram(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.ran) << "xmllint (libxml2-utils) is needed";
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString() << document.constData();
    EXPECT_TRUE(document.contains("<Title>First ")) << document.constData();
    EXPECT_TRUE(document.contains("kind=\"mix\"")) << document.constData();
    EXPECT_TRUE(document.contains("Someone")) << document.constData();
  }
}

}  // namespace
