/*
 * Turns tag text into XML text by replacing characters with references. The basic escapes run an
 * ordered list of replacements over the whole text; the fuller forms then go through that result
 * character by character, so they add references without escaping the ampersands already written.
 */
#include "tags/xml_escape.h"

#include <initializer_list>
#include <utility>

namespace {

// Each step sees the output of those before it, so the order counts: "a<b" becomes "a&lt;b" and
// then "a&amp;lt;b".
QString replaceAll(QString text, const std::initializer_list<std::pair<QString, QString>>& steps) {
  for (const auto& [from, to] : steps) text.replace(from, to);
  return text;
}

bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

QString EscapeXML(const QString& Text) {
  return replaceAll(Text, {{"<", "&lt;"}, {">", "&gt;"}, {"&", "&amp;"}, {"'", "&apos;"},
                           {"\"", "&quot;"}, {" ", "&#32;"}, {"@", "&#64;"}});
}

QString EscapeXMLKeepSpaces(const QString& Text) {
  return replaceAll(Text, {{"<", "&lt;"}, {">", "&gt;"}, {"&", "&amp;"}, {"'", "&apos;"},
                           {"\"", "&quot;"}, {"@", "&#64;"}});
}

QString EscapeXMLAll(const QString& Text) {
  const QString escaped = EscapeXML(Text);
  QString result;
  result.reserve(escaped.size());
  for (const QChar c : escaped) {
    const ushort code = c.unicode();
    if ((code < 32 && code != 10 && code != 13) || (code >= 180 && code <= 255))
      result += QStringLiteral("&#%1;").arg(code);
    else
      result += c;
  }
  return result;
}

QString FitXMLLatin1(const QString& Escaped) {
  QString result;
  result.reserve(Escaped.size());
  for (qsizetype i = 0; i < Escaped.size(); ++i) {
    char32_t c = Escaped[i].unicode();
    // A surrogate pair is joined to give one reference: U+1F600 becomes "&#128512;". A lone half
    // fails isXmlChar and is dropped.
    if (QChar::isHighSurrogate(c) && i + 1 < Escaped.size() && Escaped[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(Escaped[i], Escaped[i + 1]);
      ++i;
    }
    if (!isXmlChar(c)) continue;
    if (c > 255)
      result += QStringLiteral("&#%1;").arg(quint32(c));
    else
      result += QChar(char16_t(c));
  }
  return result;
}

QString EscapeXMLAllLatin1(const QString& Text) {
  QString kept;
  kept.reserve(Text.size());
  // This must come before EscapeXMLAll, which would turn code 1 into "&#1;", plain characters that
  // FitXMLLatin1 lets through.
  for (const QChar c : Text)
    if (c.unicode() >= 32 || c == u'\t' || c == u'\n' || c == u'\r') kept += c;
  return FitXMLLatin1(EscapeXMLAll(kept));
}
