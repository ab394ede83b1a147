/*
 * Escapes a text in a single pass over its characters, so an ampersand written for one of them is
 * not escaped again: "<" gives "&lt;". The Latin-1 form filters that result and leaves the rest to
 * FitXMLLatin1.
 */
#include "tags/xml_escape_once.h"

#include "tags/xml_escape.h"

QString EscapeXMLOnce(const QString& Text) {
  QString Escaped;
  Escaped.reserve(Text.size());
  for (const QChar C : Text) {
    switch (C.unicode()) {
      case u'&': Escaped += QLatin1String("&amp;"); break;
      case u'<': Escaped += QLatin1String("&lt;"); break;
      case u'>': Escaped += QLatin1String("&gt;"); break;
      case u'\'': Escaped += QLatin1String("&apos;"); break;
      case u'"': Escaped += QLatin1String("&quot;"); break;
      case u' ': Escaped += QLatin1String("&#32;"); break;
      case u'@': Escaped += QLatin1String("&#64;"); break;
      default: Escaped += C;
    }
  }
  return Escaped;
}

QString EscapeXMLOnceLatin1(const QString& Text) {
  QString Escaped;
  for (const QChar C : EscapeXMLOnce(Text)) {
    const char16_t Code = C.unicode();
    if (Code < 32 && Code != 9 && Code != 10 && Code != 13) continue;
    // Characters above 255, surrogate halves among them, pass unchanged; FitXMLLatin1 joins the
    // pairs and writes the references.
    if (Code >= 180 && Code <= 255)
      Escaped += QStringLiteral("&#%1;").arg(quint32(Code));
    else
      Escaped += C;
  }
  return FitXMLLatin1(Escaped);
}
