#include "online/Soundex.h"

namespace {

// Digit codes of A..Z; '0' for the vowels and Y, ' ' for H and W.
constexpr char kCodes[] = "0123012 02245501262301 202";

}  // namespace

QString Soundex(const QString& Text, int Length) {
  const QString plain = Text.normalized(QString::NormalizationForm_KD);
  QString code;
  char last = 0;
  for (const QChar ch : plain) {
    const char16_t c = ch.toUpper().unicode();
    if (c < u'A' || c > u'Z') continue;
    const char digit = kCodes[c - u'A'];
    if (code.isEmpty()) {
      code += QChar(c);
      last = digit;
      continue;
    }
    if (digit == ' ') continue;  // H and W keep the previous code
    if (digit != '0' && digit != last) {
      if (code.size() >= Length) break;
      code += QChar(digit);
    }
    last = digit;
  }
  if (code.isEmpty()) return code;
  while (code.size() < Length) code += u'0';
  return code.left(Length);
}
