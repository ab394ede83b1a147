// The HTML tokenizer the look-ups read their pages with: attributes in every quoting,
// references, markup that is no text, and pages of hostile shapes at the download cap.
#include <gtest/gtest.h>

#include "platform/html.h"
#include "platform/http.h"
#include "support/qstring_print.h"

using platform::html::Token;

namespace {

// The tokens as one line each: "<a href=x>", "</a>", "'text'".
QStringList Show(const QString& page) {
  QStringList out;
  const platform::html::Tokens tokens(page);
  for (int i = 0; i < tokens.size(); ++i) {
    const Token t = tokens.at(i);
    if (t.kind() == Token::Kind::Text) {
      out << u'\'' + t.text() + u'\'';
    } else if (t.kind() == Token::Kind::End) {
      out << QStringLiteral("</%1>").arg(t.name());
    } else {
      QString tag = u'<' + t.name();
      for (const auto& [name, value] : t.attributes()) tag += u' ' + name + u'=' + value;
      out << tag + u'>';
    }
  }
  return out;
}

}  // namespace

TEST(HtmlTokens, AttributesAndTextAsThePageMeansThem) {
  const struct {
    const char* name;
    QString page;
    QStringList tokens;
  } cases[] = {
      {"double quotes", QStringLiteral("<a href=\"/bio/artist.html\">Blue</a>"),
       {"<a href=/bio/artist.html>", "'Blue'", "</a>"}},
      {"single quotes and case", QStringLiteral("<A HREF='/x?a=1&amp;b=2' Class=smallFont>"),
       {"<a href=/x?a=1&b=2 class=smallFont>"}},
      {"bare values with slashes", QStringLiteral("<IMG src=/music/$file/pic+1.JPE width=120>"),
       {"<img src=/music/$file/pic+1.JPE width=120>"}},
      {"a quoted value holds > and spaces", QStringLiteral("<a title=\"a > b\" href='x y'>t"),
       {"<a title=a > b href=x y>", "'t'"}},
      {"bare attribute and self-closing", QStringLiteral("<br/><input checked /><br />"),
       {"<br>", "<input checked=>", "<br>"}},
      {"references", QStringLiteral("&amp;lt; &LT;b&Gt; &quot;&#39;&#x263A;&eacute; &nosuch; & x &#0;"),
       {QStringLiteral("'&lt; <b> \"'\u263A\u00E9 &nosuch; & x \uFFFD'")}},
      {"comments, declarations, script and style are no text",
       QStringLiteral("<!DOCTYPE html><!-- <a href=no> -->A<?x?><script>if (a<b) x='</a>';</script>"
                      "<style>p{}</style>B"),
       {"'A'", "<script>", "</script>", "<style>", "</style>", "'B'"}},
      {"stray end tags stay", QStringLiteral("x</FONT></font>y"), {"'x'", "</font>", "</font>", "'y'"}},
      {"a lone < is text", QStringLiteral("1 < 2 <3 <> </ >"), {"'1 < 2 <3 <> </ >'"}},
      {"text around comments and declarations is one text",
       QStringLiteral("<p>A<!-- <b> -->B &am<!-- -->p; C<!x>D < E<?y?></p>"),
       {"<p>", "'AB & CD < E'", "</p>"}},
      {"an unclosed quote ends the page", QStringLiteral("<a href=\"a\">A</a><a href=\"b>B</a>"),
       {"<a href=a>", "'A'", "</a>"}},
      {"a tag cut off by the end", QStringLiteral("text<a href=x"), {"'text'"}},
      {"an unclosed comment", QStringLiteral("a<!-- b"), {"'a'"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(c.page), c.tokens) << c.name;
}

// Pages of the sizes a download may have, in the shapes that make a reader that searches
// back through open elements, or copies the rest of the page per hit, take minutes: every
// one is read whole, and what it holds is all there.
TEST(HtmlTokens, PagesAtTheDownloadCapAreReadWhole) {
  const qsizetype cap = platform::HttpRequest::kMaxPageBytes;
  const struct {
    const char* name;
    QString unit;
    int tokensPerUnit;  // 0: the page is one text
  } cases[] = {
      {"unclosed elements", QStringLiteral("<font class=smallFont>x<br>"), 3},
      {"stray end tags", QStringLiteral("</b>"), 1},
      {"links", QStringLiteral("<a href=\"lyrics/a.html\">A</a>\n"), 4},
      {"unfinished references", QStringLiteral("&amp&#"), 0},
  };
  for (const auto& c : cases) {
    const int units = int(cap / c.unit.size());
    const QString page = c.unit.repeated(units);
    const platform::html::Tokens tokens(page);
    EXPECT_EQ(qsizetype(tokens.size()), c.tokensPerUnit ? qsizetype(units) * c.tokensPerUnit : 1) << c.name;
  }
}
