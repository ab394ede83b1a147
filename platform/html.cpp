#include "platform/html.h"

#include <libxml/HTMLparser.h>

#include <QHash>
#include <utility>

namespace platform::html {

namespace {

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiAlnum(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9'); }
bool isNameChar(QChar c) { return isAsciiAlnum(c) || c == u'-' || c == u'_' || c == u':' || c == u'.'; }

int digitValue(QChar c, bool hex) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (!hex) return -1;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// The character a named reference stands for; 0 for a name the table does not hold.
char32_t namedReference(QStringView name) {
  const QByteArray ascii = name.toLatin1();
  if (const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(ascii.constData())))
    return entity->value;
  // Pages write the markup entities in capitals too ("&LT;", "&Amp;").
  const QByteArray lower = ascii.toLower();
  if (lower == "amp") return u'&';
  if (lower == "lt") return u'<';
  if (lower == "gt") return u'>';
  if (lower == "quot") return u'"';
  if (lower == "apos") return u'\'';
  return 0;
}

void appendCodePoint(QString& out, char32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
  out.append(QString::fromUcs4(&value, 1));
}

class Tokenizer {
 public:
  explicit Tokenizer(QStringView page) : s_(page), n_(page.size()) {}

  std::vector<Token> run() {
    // At most a text before every tag and one after the last: reserved once, so the list
    // is never moved while it grows (memory not used is never touched).
    out_.reserve(size_t(s_.count(u'<')) * 2 + 1);
    while (i_ < n_) {
      const qsizetype lt = s_.indexOf(u'<', i_);
      if (lt < 0) {
        text_.append(s_.mid(i_));
        break;
      }
      text_.append(s_.mid(i_, lt - i_));
      i_ = lt;
      if (!markup()) {
        text_.append(u'<');
        i_ = lt + 1;
      }
    }
    flushText();
    return std::move(out_);
  }

 private:
  void flushText() {
    if (text_.isEmpty()) return;
    Token token;
    // Most text holds no reference: it is taken as it is, without a second copy.
    if (text_.contains(u'&')) {
      token.text = decodeReferences(text_);
      text_.clear();
    } else {
      token.text = std::exchange(text_, QString());
    }
    out_.push_back(std::move(token));
  }

  // One name string for every token of the same element or attribute.
  QString intern(QStringView raw) {
    const QString name = raw.toString().toLower();
    const auto it = names_.constFind(name);
    if (it != names_.constEnd()) return *it;
    names_.insert(name, name);
    return name;
  }

  void skipTo(qsizetype at, qsizetype past) { i_ = at < 0 ? n_ : at + past; }

  // At a "<": reads a comment, declaration, end tag or start tag; false when the "<" begins
  // none of them and is text.
  bool markup() {
    const qsizetype at = i_ + 1;
    if (at >= n_) return false;
    const QChar c = s_[at];
    if (s_.mid(i_, 4) == u"<!--") {
      skipTo(s_.indexOf(u"-->", i_ + 4), 3);
      return true;
    }
    if (c == u'!' || c == u'?') {
      skipTo(s_.indexOf(u'>', at), 1);
      return true;
    }
    if (c == u'/') {
      if (at + 1 >= n_ || !isAsciiLetter(s_[at + 1])) return false;
      qsizetype j = at + 1;
      while (j < n_ && isNameChar(s_[j])) ++j;
      const QString name = intern(s_.mid(at + 1, j - at - 1));
      const qsizetype gt = s_.indexOf(u'>', j);
      if (gt < 0) {
        i_ = n_;  // a tag cut off by the page's end
        return true;
      }
      flushText();
      Token token;
      token.kind = Token::Kind::End;
      token.name = name;
      out_.push_back(std::move(token));
      i_ = gt + 1;
      return true;
    }
    if (!isAsciiLetter(c)) return false;
    startTag();
    return true;
  }

  void skipSpaces(qsizetype& j) const {
    while (j < n_ && isSpace(s_[j])) ++j;
  }

  void startTag() {
    qsizetype j = i_ + 1;
    while (j < n_ && isNameChar(s_[j])) ++j;
    Token token;
    token.kind = Token::Kind::Start;
    token.name = intern(s_.mid(i_ + 1, j - i_ - 1));
    for (;;) {
      while (j < n_ && (isSpace(s_[j]) || s_[j] == u'/')) ++j;
      if (j >= n_) {
        i_ = n_;
        return;
      }
      if (s_[j] == u'>') {
        ++j;
        break;
      }
      qsizetype k = j + 1;  // an attribute name may start with "="
      while (k < n_ && !isSpace(s_[k]) && s_[k] != u'/' && s_[k] != u'>' && s_[k] != u'=') ++k;
      const QString name = intern(s_.mid(j, k - j));
      j = k;
      skipSpaces(j);
      QStringView value;
      if (j < n_ && s_[j] == u'=') {
        ++j;
        skipSpaces(j);
        if (j < n_ && (s_[j] == u'"' || s_[j] == u'\'')) {
          const qsizetype close = s_.indexOf(s_[j], j + 1);
          if (close < 0) {
            i_ = n_;  // an unclosed quote runs to the page's end: no tag
            return;
          }
          value = s_.mid(j + 1, close - j - 1);
          j = close + 1;
        } else {
          k = j;
          while (k < n_ && !isSpace(s_[k]) && s_[k] != u'>') ++k;
          value = s_.mid(j, k - j);
          j = k;
        }
      }
      token.attributes.append(qMakePair(name, decodeReferences(value)));
    }
    flushText();
    const QString name = token.name;
    out_.push_back(std::move(token));
    i_ = j;
    // Script and style hold no page text: everything up to their end tag is passed over.
    if (name == u"script" || name == u"style")
      i_ = [&] {
        const qsizetype end = s_.indexOf(QStringLiteral("</") + name, j, Qt::CaseInsensitive);
        return end < 0 ? n_ : end;
      }();
  }

  QStringView s_;
  qsizetype n_;
  qsizetype i_ = 0;
  QString text_;
  std::vector<Token> out_;
  QHash<QString, QString> names_;
};

}  // namespace

QString Token::attribute(QStringView attributeName) const {
  for (const auto& [key, value] : attributes)
    if (key == attributeName) return value;
  return QString();
}

bool Token::hasAttribute(QStringView attributeName) const {
  for (const auto& attribute : attributes)
    if (attribute.first == attributeName) return true;
  return false;
}

std::vector<Token> tokenize(QStringView page) { return Tokenizer(page).run(); }

QString decodeReferences(QStringView text) {
  if (!text.contains(u'&')) return text.toString();
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype amp = text.indexOf(u'&', i);
    if (amp < 0) {
      out.append(text.mid(i));
      break;
    }
    out.append(text.mid(i, amp - i));
    i = amp + 1;
    if (i < n && text[i] == u'#') {
      qsizetype j = i + 1;
      const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
      if (hex) ++j;
      const qsizetype digits = j;
      char32_t value = 0;
      for (int d; j < n && (d = digitValue(text[j], hex)) >= 0; ++j)
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + char32_t(d);
      if (j == digits) {
        out.append(u'&');
        continue;
      }
      if (j < n && text[j] == u';') ++j;
      appendCodePoint(out, value);
      i = j;
      continue;
    }
    qsizetype k = i;
    while (k < n && k - i < 32 && isAsciiAlnum(text[k])) ++k;
    if (k > i && k < n && text[k] == u';') {
      if (const char32_t value = namedReference(text.mid(i, k - i))) {
        appendCodePoint(out, value);
        i = k + 1;
        continue;
      }
    }
    out.append(u'&');
  }
  return out;
}

}  // namespace platform::html
