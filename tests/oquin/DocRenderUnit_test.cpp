#include "oquin/DocRenderUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "oquin_fixture.h"
#include "oquin/OquinPageLinks.h"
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
         // Escaped once in the data document, and text (escaped again) in the page.
         EXPECT_TRUE(r.data.contains("CONTENT=\"a&lt;b\"")) << r.data.constData();
         EXPECT_TRUE(r.html.contains(QStringLiteral("TITLE|Title|a&lt;b"))) << r.html.toStdString();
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

#include <libxml/HTMLparser.h>

namespace {

// What a browser makes of the page: the HTML parser of libxml2 (independent of the XSLT
// serialiser), its elements by name, the texts and the addresses.
struct ParsedPage {
  QStringList elements;
  QString text;
  QStringList addresses;
};

ParsedPage parseHtml(const QByteArray& html) {
  ParsedPage page;
  htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), "page.html", "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  const std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
    for (; n; n = n->next) {
      if (n->type == XML_ELEMENT_NODE) {
        page.elements << QString::fromUtf8(reinterpret_cast<const char*>(n->name));
        for (xmlAttr* a = n->properties; a; a = a->next)
          if (xmlStrEqual(a->name, BAD_CAST "href") || xmlStrEqual(a->name, BAD_CAST "src"))
            page.addresses << platform::xml::text(reinterpret_cast<xmlNode*>(a));
      } else if (n->type == XML_TEXT_NODE) {
        page.text += QString::fromUtf8(reinterpret_cast<const char*>(n->content));
      }
      walk(n->children);
    }
  };
  walk(doc ? doc->children : nullptr);
  xmlFreeDoc(doc);
  return page;
}

TEST(DocRender, TagTextIsTextInThePageAndLinksLeadOnlyToTheWebOrTheRenderersFiles) {
  ScriptedDialogs dialogs;
  OquinFixture f;
  // The shipped template and a language file that shows links.
  f.setStylesheet(readFileBytes(QStringLiteral(VANTOR_SOURCE_DIR
                                               "/share/plugins/oquin/templates/minimalistic/oquin_minimal.xsl")));
  writeFile(f.language(), R"X(<?xml version="1.0" encoding="ISO-8859-1"?>
<FIELDS ID="OquinLanguageDoc"><MPEG_FIELDS/><ID3V2_FIELDS><TITLE DISPLAYNAME="Title"/><ARTIST DISPLAYNAME="Artist"/>
<USERWEBLINK DISPLAYNAME="Link" TYPE="link"/><USERCOMMENT DISPLAYNAME="Comment" TYPE="comment"/></ID3V2_FIELDS>
<HELPER_FIELDS><ID3V2INFO DISPLAYNAME="Tag"/></HELPER_FIELDS></FIELDS>)X");
  writeFile(f.templateFolder() + QStringLiteral("filter.xml"),
            "<TEMPLATE><MPEG_FIELDS/><ID3V2_FIELDS><TITLE/><ARTIST/><USERWEBLINK/><USERCOMMENT/></ID3V2_FIELDS>"
            "</TEMPLATE>");
  const QString song = f.tagged(QStringLiteral("song"), QStringLiteral("x"));
  const PeerResult tagged = runPython(
      "import sys\nfrom mutagen.id3 import ID3,TIT2,TPE1,WXXX,COMM\nt=ID3()\n"
      "t.add(TIT2(encoding=3,text=['<script>alert(1)</script> &lt;kept&gt;']))\n"
      "t.add(TPE1(encoding=3,text=['<b>raw</b>']))\n"
      "t.add(WXXX(encoding=3,desc='evil',url=' JaVa\\tScript:alert(2)'))\n"
      "t.add(WXXX(encoding=3,desc='web',url='https://example.org/a?b=1&c=2'))\n"
      "t.add(WXXX(encoding=3,desc='secret',url='file:///etc/passwd'))\n"
      "t.add(WXXX(encoding=3,desc='up',url='../../../../etc/passwd'))\n"
      "t.add(WXXX(encoding=3,desc='data',url='data:text/html,<script>alert(3)</script>'))\n"
      "t.add(COMM(encoding=3,lang='eng',desc='<i>d</i>',text=['line <one>\\nline two']))\n"
      "t.save(sys.argv[1],v2_version=4)\n",
      {song});
  ASSERT_TRUE(tagged.ran && tagged.exitCode == 0) << tagged.err.toStdString();

  const Rendered r = render(f, song);
  ASSERT_FALSE(r.page.isEmpty()) << r.error.toStdString();
  const ParsedPage page = parseHtml(r.html.toUtf8());
  EXPECT_FALSE(page.elements.contains(QStringLiteral("script"))) << r.html.toStdString();
  EXPECT_FALSE(page.elements.contains(QStringLiteral("b"))) << r.html.toStdString();
  EXPECT_TRUE(page.text.contains(QStringLiteral("<script>alert(1)</script> &lt;kept&gt;"))) << page.text.toStdString();
  EXPECT_TRUE(page.text.contains(QStringLiteral("<b>raw</b>")));
  EXPECT_TRUE(page.text.contains(QStringLiteral("<i>d</i>")));
  EXPECT_TRUE(page.text.contains(QStringLiteral("line <one>\nline two"))) << page.text.toStdString();
  EXPECT_TRUE(page.addresses.contains(QStringLiteral("https://example.org/a?b=1&c=2"))) << page.addresses.join(u' ').toStdString();
  for (const QString& address : page.addresses) {
    EXPECT_FALSE(address.contains(QStringLiteral("cript"), Qt::CaseInsensitive)) << address.toStdString();
    EXPECT_FALSE(address.contains(QStringLiteral("passwd"))) << address.toStdString();
    EXPECT_FALSE(address.startsWith(QStringLiteral("data:"))) << address.toStdString();
  }
  // The link texts are still shown.
  EXPECT_TRUE(page.text.contains(QStringLiteral("secret")));
}

TEST(DocRenderLinks, AddressesThePageMayKeep) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  QDir().mkpath(root + QStringLiteral("plugins/oquin"));
  QDir().mkpath(root + QStringLiteral("work"));
  const TOquinLinkRules rules{root + QStringLiteral("plugins/oquin/"), root + QStringLiteral("work/"),
                             {root + QStringLiteral("plugins/"), root + QStringLiteral("work/")}};
  const struct {
    QString address;
    bool allowed;
  } cases[] = {
      {QStringLiteral("http://example.org/"), true},
      {QStringLiteral("HTTPS://example.org/"), true},
      {QStringLiteral("#top"), true},
      {QStringLiteral("picture0.jpg"), true},
      {root + QStringLiteral("plugins/oquin/info.gif"), true},
      {QStringLiteral("file://") + root + QStringLiteral("work/picture0.jpg"), true},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral(" java\nscript:alert(1)"), false},
      {QStringLiteral("vbscript:x"), false},
      {QStringLiteral("data:text/html,x"), false},
      {QStringLiteral("ftp://example.org/"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("file://") + root + QStringLiteral("work/../../x"), false},
      {QStringLiteral("../../x"), false},
      {QStringLiteral("/etc/passwd"), false},
      {QStringLiteral("//evil.example/x"), false},
      {QStringLiteral("file://evil.example") + root + QStringLiteral("work/x"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAllowedPageLink(c.address, rules), c.allowed) << c.address.toStdString();
}

}  // namespace

namespace {

// Templates whose output grows without bound (nodes or text doubling at every level) are
// stopped at the transform's limits and reported; nothing is written.
TEST(DocRender, ATemplateWithExponentialOutputIsStoppedAndReported) {
  ScriptedDialogs dialogs;
  const QByteArray head = R"X(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:str="http://exslt.org/strings"
 extension-element-prefixes="str">)X";
  const QByteArray tail = "</xsl:stylesheet>";
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"nodes doubling", R"X(<xsl:template match="/"><html><body><xsl:call-template name="d"><xsl:with-param name="n" select="60"/>
</xsl:call-template></body></html></xsl:template>
<xsl:template name="d"><xsl:param name="n"/><xsl:choose><xsl:when test="$n = 0"><p>x</p></xsl:when><xsl:otherwise>
<xsl:call-template name="d"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
<xsl:call-template name="d"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template></xsl:otherwise></xsl:choose>
</xsl:template>)X"},
      {"text doubling", R"X(<xsl:template match="/"><html><body><xsl:call-template name="d"><xsl:with-param name="n" select="60"/>
<xsl:with-param name="s" select="'ab'"/></xsl:call-template></body></html></xsl:template>
<xsl:template name="d"><xsl:param name="n"/><xsl:param name="s"/><xsl:choose><xsl:when test="$n = 0"><xsl:value-of select="$s"/></xsl:when>
<xsl:otherwise><xsl:call-template name="d"><xsl:with-param name="n" select="$n - 1"/>
<xsl:with-param name="s" select="concat($s, $s)"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:template>)X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OquinFixture f;
    f.setStylesheet(head + c.body + tail);
    const Rendered r = render(f, f.tagged(QStringLiteral("song"), QStringLiteral("x")));
    EXPECT_TRUE(r.page.isEmpty()) << r.html.left(200).toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("was stopped"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("Choose another template"))) << r.error.toStdString();
  }
}

}  // namespace
