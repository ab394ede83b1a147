/*
 * Converts the text values of a mix tag to and from their stored form, and reads song lengths.
 * Writing puts on two layers of escaping: the tag's own for angle brackets and ambiguous
 * ampersands, then the general XML one. Reading takes off just the first layer, because an XML
 * reader has already removed the other. Both directions use one escape table, so they agree on
 * which ampersands are special.
 */
#include "tags/MixTagText.h"

#include <algorithm>
#include <array>

#include "platform/xml.h"
#include "tags/xml_escape.h"

namespace {

struct Escape {
  QLatin1String Text;
  QChar Value;
};
constexpr std::array<Escape, 3> kEscapes{{{QLatin1String("&lt;"), u'<'},
                                          {QLatin1String("&gt;"), u'>'},
                                          {QLatin1String("&amp;"), u'&'}}};

const Escape* EscapeAt(const QString& Text, qsizetype At) {
  for (const Escape& E : kEscapes)
    if (QStringView(Text).mid(At).startsWith(E.Text)) return &E;
  return nullptr;
}

}  // namespace

QString MixTagValueXML(const QString& Value) {
  const QString Text = platform::xml::xmlCharacters(Value);
  QString Escaped;
  Escaped.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text.at(i);
    if (C == u'<') Escaped += QLatin1String("&lt;");
    else if (C == u'>') Escaped += QLatin1String("&gt;");
    else if (C == u'&' && EscapeAt(Text, i)) Escaped += QLatin1String("&amp;");
    else Escaped += C;
  }
  // No angle bracket is left, so EscapeXML escapes every "&" once; the carriage returns a
  // reader would turn into line feeds become references.
  return FitXMLLatin1(EscapeXML(Escaped)).replace(u'\r', QLatin1String("&#13;"));
}

QString MixTagValue(const QString& ElementText) {
  QString Value;
  Value.reserve(ElementText.size());
  for (qsizetype i = 0; i < ElementText.size(); ++i) {
    if (ElementText.at(i) == u'&') {
      if (const Escape* E = EscapeAt(ElementText, i)) {
        Value += E->Value;
        // The loop's own step covers the last character. A decoded "&" is not examined again, so
        // "&amp;lt;" gives "&lt;" and not "<".
        i += E->Text.size() - 1;
        continue;
      }
    }
    Value += ElementText.at(i);
  }
  return Value;
}

std::optional<int> MixTagSeconds(const QString& ElementText) {
  const QString Text = ElementText.trimmed();
  bool Ok = false;
  const qint64 Seconds = Text.toLongLong(&Ok);
  if (!Ok) {
    // Digits that do not fit 64 bits are a number too large, not a text.
    const qsizetype Sign = !Text.isEmpty() && (Text.front() == u'-' || Text.front() == u'+') ? 1 : 0;
    // The size test matters because all_of accepts an empty range: a lone "-" must give 0, while
    // twenty nines give nothing.
    const bool Digits =
        Text.size() > Sign && std::all_of(Text.begin() + Sign, Text.end(), [](QChar C) { return C.isDigit(); });
    return Digits ? std::nullopt : std::optional<int>(0);
  }
  // The lower limit is one above the smallest int, so a result can be negated without overflow.
  if (Seconds < -MaxMixSeconds || Seconds > MaxMixSeconds) return std::nullopt;
  return int(Seconds);
}
