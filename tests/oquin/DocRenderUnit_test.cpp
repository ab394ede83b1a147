#include "playback/oquin/DocRenderUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "oquin_fixture.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"

namespace {

struct Rendered {
  QString page;
  QString error;
  QByteArray data;  // plk40.xml
  QString html;
};

Rendered render(OquinFixture& f, const QString& file, const QString& encoding = QStringLiteral("ISO-8859-1")) {
  TDocRender r(file, encoding, f.plugins(), f.language(), f.work(), f.index());
  Rendered out;
  out.page = r.Render(f.work(), QStringLiteral("vt2plk40"));
  out.error = r.LastError;
  out.data = readFileBytes(r.ProcessFolder() + QStringLiteral("plk40.xml"));
  out.html = QString::fromUtf8(readFileBytes(out.page));
  return out;
}

TEST(DocRender, EdgeCasesOfTheDataDocumentAndThePage) {
  ScriptedDialogs dialogs;
  struct Case {
    const char* name;
    QString title;  // null: no tags at all
    QByteArray xsl;
    bool withHelpIcon;
    std::function<void(const Rendered&, OquinFixture&)> check;
  };
  const QByteArray twoBodies = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/>
<xsl:template match="/">[~templatedir~]&lt;html&gt;&lt;/BODY&gt;x&lt;/body&gt;</xsl:template></xsl:stylesheet>)X";
  const std::vector<Case> cases = {
      {"no tags: MPEG fields and helpers only", QString(), kListingXsl, false,
       [](const Rendered& r, OquinFixture&) {
         EXPECT_TRUE(r.data.contains("<MPEGFields>")) << r.data.constData();
         EXPECT_TRUE(r.data.contains("<HELPERS>"));
         EXPECT_FALSE(r.data.contains("ID3v2Fields"));
         EXPECT_FALSE(r.data.contains("ID3v1Fields"));
         EXPECT_FALSE(r.data.contains("OggFields"));
         EXPECT_TRUE(r.data.contains("name=\"FILEINFO\" show=\"File&#32;&amp;&#32;tags\"")) << r.data.constData();
       }},
      {"angle bracket, unknown type, field not in filter", QStringLiteral("a<b"), kListingXsl, false,
       [](const Rendered& r, OquinFixture&) {
         EXPECT_TRUE(r.data.contains("CONTENT=\"a&amp;lt;b\"")) << r.data.constData();
         EXPECT_TRUE(r.html.contains(QStringLiteral("TITLE|Title|a<b"))) << r.html.toStdString();
         EXPECT_FALSE(r.data.contains("FLDNAME=\"ARTIST\""));  // TYPE "weird"
         EXPECT_FALSE(r.data.contains("FLDNAME=\"ALBUM\""));   // not in the filter
         EXPECT_EQ(r.html.count(QStringLiteral("</body>"), Qt::CaseInsensitive), 1);
         EXPECT_FALSE(r.html.contains(QStringLiteral("Oquin - Help")));
       }},
      {"footer before the first closing body, template folder", QStringLiteral("t"), twoBodies, true,
       [](const Rendered& r, OquinFixture& f) {
         EXPECT_TRUE(r.html.startsWith(QStringLiteral("[") + f.templateFolder() + QStringLiteral("]"))) << r.html.toStdString();
         const qsizetype footer = r.html.indexOf(QStringLiteral("<div style"));
         ASSERT_GE(footer, 0);
         EXPECT_FALSE(r.html.left(footer).contains(QStringLiteral("BODY")));
         EXPECT_TRUE(r.html.endsWith(QStringLiteral("</body>x</body>")));
         EXPECT_TRUE(r.html.contains(QStringLiteral("alt=\"Oquin - Help\"")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OquinFixture f;
    f.setStylesheet(c.xsl);
    if (c.withHelpIcon) writeFile(f.plugins() + QStringLiteral("oquin/info.gif"), "GIF89a");
    const Rendered r = render(f, f.tagged(QStringLiteral("song"), c.title));
    ASSERT_FALSE(r.page.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.page).fileName(), QStringLiteral("vt2plk400.html"));
    c.check(r, f);
  }
}

TEST(DocRender, OggCommentsReachTheOggSection) {
  ScriptedDialogs dialogs;
  OquinFixture f;
  const Rendered r = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("Ogg title"), QStringLiteral(".ogg")));
  ASSERT_FALSE(r.page.isEmpty()) << r.error.toStdString();
  EXPECT_TRUE(r.data.contains("<OggField FLDNAME=\"TITLE\" DISPLAYNAME=\"Title\" CONTENT=\"Ogg&#32;title\"/>"))
      << r.data.constData();
  EXPECT_FALSE(r.data.contains("ID3v2Fields"));
}

TEST(DocRender, FailuresGiveTheErrorPage) {
  ScriptedDialogs dialogs;
  struct Case {
    const char* name;
    std::function<void(OquinFixture&)> setUp;
    const char* expected;  // in LastError
  };
  const std::vector<Case> cases = {
      {"template without transformer",
       [](OquinFixture& f) {
         writeFile(f.index(), "<TEMPLATE ID=\"OquinTemplate\"><filelist/><dependencies/></TEMPLATE>");
       },
       "TransformFile"},
      {"language file with an external entity",
       [](OquinFixture& f) {
         writeFile(f.language(), "<?xml version=\"1.0\"?><!DOCTYPE FIELDS [<!ENTITY x SYSTEM \"/etc/passwd\">]>"
                                 "<FIELDS ID=\"OquinLanguageDoc\">&x;</FIELDS>");
       },
       "LanguageFile"},
      {"missing index: not found hint",
       [](OquinFixture& f) { QFile::remove(f.index()); },
       "Possible solution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OquinFixture f;
    c.setUp(f);
    TDocRender r(f.tagged(QStringLiteral("song"), QStringLiteral("x")), QStringLiteral("ISO-8859-1"), f.plugins(),
                 f.language(), f.work(), f.index());
    EXPECT_TRUE(r.Render(f.work(), QStringLiteral("vt2plk40")).isEmpty());
    EXPECT_TRUE(r.LastError.contains(QLatin1String(c.expected))) << r.LastError.toStdString();
    const QString errorPage = r.RenderErrorPage(f.root(), QStringLiteral("vt2plk40"), QStringLiteral("Error"));
    EXPECT_EQ(errorPage, f.root() + QStringLiteral("vt2plk40"));
    EXPECT_TRUE(readFileBytes(errorPage).contains("<div class=\"emptyhead\">Error</div>"));
  }
}

TEST(DocRender, ErrorPageEscapesFileNames) {
  OquinFixture f;
  TDocRender r(QString(), QString(), f.plugins(), f.language(), f.work(), f.root() + QStringLiteral("a<script>.xml"));
  r.LoadDocument(r.TemplateFile, QStringLiteral("index"));
  const QByteArray page = readFileBytes(r.RenderErrorPage(f.root(), QStringLiteral("e"), QStringLiteral("Error")));
  EXPECT_FALSE(page.contains("<script>"));
  EXPECT_TRUE(page.contains("a&lt;script&gt;.xml"));
}

TEST(DocRender, HostileStylesheetsReadWriteAndFetchNothing) {
  ScriptedDialogs dialogs;
  QTcpServer stub;
  ASSERT_TRUE(stub.listen(QHostAddress::LocalHost));
  OquinFixture f;
  const QString outside = f.root() + QStringLiteral("secret.xml");
  writeFile(outside, "<secret>hidden</secret>");
  const QString written = f.root() + QStringLiteral("written.html");
  const QString head = QStringLiteral(
      "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
      "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"><xsl:template match=\"/\">"
      "<html><body>");
  const QString tail = QStringLiteral("</body></html></xsl:template></xsl:stylesheet>");
  const QStringList bodies = {
      QStringLiteral("<exsl:document href=\"%1\">x</exsl:document>").arg(written),
      QStringLiteral("<xsl:value-of select=\"document('%1')\"/>").arg(QUrl::fromLocalFile(outside).toString()),
      QStringLiteral("<xsl:value-of select=\"document('../../secret.xml')\"/>"),
      QStringLiteral("<xsl:value-of select=\"document('http://127.0.0.1:%1/x.xml')\"/>").arg(stub.serverPort()),
  };
  for (const QString& body : bodies) {
    SCOPED_TRACE(body.toStdString());
    f.setStylesheet((head + body + tail).toUtf8());
    const Rendered r = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("x")));
    EXPECT_TRUE(r.page.isEmpty()) << r.html.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("transforming"))) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_FALSE(stub.waitForNewConnection(0)) << "a request reached 127.0.0.1";
  }
  // An import from outside the template's folder is refused before anything is parsed.
  f.setStylesheet(QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                                 "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:import href=\"%1\"/>"
                                 "</xsl:stylesheet>")
                      .arg(outside)
                      .toUtf8());
  const Rendered r = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("x")));
  EXPECT_TRUE(r.page.isEmpty());
  EXPECT_TRUE(r.error.contains(QStringLiteral("refused"))) << r.error.toStdString();
}

TEST(DocRender, NonLatinAndControlCharactersInBothEncodings) {
  ScriptedDialogs dialogs;
  const QString title = QStringLiteral("\u00e9\u20ac\u03a9\u0001\u001f\u0151end");
  for (const QString& encoding : {QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-2")}) {
    SCOPED_TRACE(encoding.toStdString());
    OquinFixture f;
    TDocRender r(f.tagged(QStringLiteral("song"), title), encoding, f.plugins(), f.language(), f.work(), f.index());
    const QString page = r.Render(f.work(), QStringLiteral("vt2plk40"));
    ASSERT_FALSE(page.isEmpty()) << r.LastError.toStdString();
    const PeerResult lint = runProgram(QStringLiteral("/usr/bin/xmllint"),
                                       {QStringLiteral("--noout"), r.ProcessFolder() + QStringLiteral("plk40.xml")});
    ASSERT_TRUE(lint.ran) << "xmllint (libxml2-utils) is needed";
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    const QString html = QString::fromUtf8(readFileBytes(page));
    EXPECT_TRUE(html.contains(QStringLiteral("TITLE|Title|\u00e9\u20ac\u03a9\u0151end"))) << html.toStdString();
  }
}

TEST(DocRender, PageNumbersSkipNamesThatCannotBeWritten) {
  ScriptedDialogs dialogs;
  OquinFixture f;
  QDir().mkpath(f.work() + QStringLiteral("vt2plk400.html"));
  const Rendered r = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("x")));
  EXPECT_EQ(QFileInfo(r.page).fileName(), QStringLiteral("vt2plk401.html"));
  for (int i = 1; i < 100; ++i) QFile::remove(f.work() + QStringLiteral("vt2plk40%1.html").arg(i)), QDir().mkpath(f.work() + QStringLiteral("vt2plk40%1.html").arg(i));
  const Rendered none = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("x")));
  EXPECT_TRUE(none.page.isEmpty());
  EXPECT_TRUE(none.error.contains(QStringLiteral("No page could be created"))) << none.error.toStdString();
}

}  // namespace

namespace {

TEST(DocRender, TwoProcessesSharingAWorkFolderEachShowTheirOwnFile) {
  OquinFixture f;
  const QString first = f.tagged(QStringLiteral("first"), QStringLiteral("First song"));
  const QString second = f.tagged(QStringLiteral("second"), QStringLiteral("Second song"));
  const QString probe = QStringLiteral(VANTOR_BINARY_DIR "/bin/oquin_render_probe");
  QProcess a, b;
  const auto start = [&](QProcess& p, const QString& file, const QString& title) {
    p.start(probe, {file, QStringLiteral("TITLE|Title|") + title, f.plugins(), f.language(), f.work(), f.index(),
                    QStringLiteral("40")});
  };
  start(a, first, QStringLiteral("First song"));
  start(b, second, QStringLiteral("Second song"));
  for (QProcess* p : {&a, &b}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  // Each process removed its own working folder when it ended.
  EXPECT_EQ(QDir(f.work()).entryList({QStringLiteral("vt2-*")}, QDir::Dirs), QStringList());
}

}  // namespace
