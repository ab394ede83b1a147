#include "platform/html.h"

#include <libxml/HTMLparser.h>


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

// A name compared with a name given in lower case.
bool sameLower(QStringView raw, QStringView lower) {
  if (raw.size() != lower.size()) return false;
  for (qsizetype i = 0; i < raw.size(); ++i)
    if (raw[i].toLower() != lower[i]) return false;
  return true;
}

void skipSpaces(QStringView s, qsizetype& j) {
  while (j < s.size() && isSpace(s[j])) ++j;
}

// Walks the attributes of a start tag from j (just past its name) and hands each one's raw
// name and value to each(name, value), which returns false to stop. Gives the index just
// past the tag's ">", or -1 when the tag runs to the end of s (no ">", or a quote never
// closed); when each stops the walk, the index reached.
template <class Each>
qsizetype walkAttributes(QStringView s, qsizetype j, Each&& each) {
  const qsizetype n = s.size();
  for (;;) {
    while (j < n && (isSpace(s[j]) || s[j] == u'/')) ++j;
    if (j >= n) return -1;
    if (s[j] == u'>') return j + 1;
    qsizetype k = j + 1;  // an attribute name may start with "="
    while (k < n && !isSpace(s[k]) && s[k] != u'/' && s[k] != u'>' && s[k] != u'=') ++k;
    const QStringView name = s.sliced(j, k - j);
    j = k;
    skipSpaces(s, j);
    QStringView value;
    if (j < n && s[j] == u'=') {
      ++j;
      skipSpaces(s, j);
      if (j < n && (s[j] == u'"' || s[j] == u'\'')) {
        const qsizetype close = s.indexOf(s[j], j + 1);
        if (close < 0) return -1;
        value = s.sliced(j + 1, close - j - 1);
        j = close + 1;
      } else {
        k = j;
        while (k < n && !isSpace(s[k]) && s[k] != u'>') ++k;
        value = s.sliced(j, k - j);
        j = k;
      }
    }
    if (!each(name, value)) return j;
  }
}

// One pass over s from a given index: each run of text goes to sink.text(from, to) (a "<"
// that begins no markup is a run of its own), each tag to sink.tag(kind, lt, end) with the
// index of its "<" and the index just past its ">". Comments, declarations and processing
// instructions go nowhere, nor does the content of script and style elements. Tokenizing a
// page and reading a text token back are this same pass.
template <class Sink>
class Scanner {
 public:
  Scanner(QStringView s, Sink& sink) : s_(s), n_(s.size()), sink_(sink) {}

  void run(qsizetype from) {
    i_ = from;
    while (i_ < n_) {
      const qsizetype lt = s_.indexOf(u'<', i_);
      if (lt < 0) {
        sink_.text(i_, n_);
        break;
      }
      sink_.text(i_, lt);
      i_ = lt;
      if (!markup()) {
        sink_.text(lt, lt + 1);
        i_ = lt + 1;
      }
    }
  }

 private:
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
      const qsizetype gt = s_.indexOf(u'>', j);
      if (gt < 0) {
        i_ = n_;  // a tag cut off by the page's end
        return true;
      }
      sink_.tag(Token::Kind::End, i_, gt + 1);
      i_ = gt + 1;
      return true;
    }
    if (!isAsciiLetter(c)) return false;
    startTag();
    return true;
  }

  void startTag() {
    qsizetype j = i_ + 1;
    while (j < n_ && isNameChar(s_[j])) ++j;
    const QStringView name = s_.sliced(i_ + 1, j - i_ - 1);
    const qsizetype end = walkAttributes(s_, j, [](QStringView, QStringView) { return true; });
    if (end < 0) {
      i_ = n_;  // an unclosed quote, or no ">", runs to the page's end: no tag
      return;
    }
    sink_.tag(Token::Kind::Start, i_, end);
    i_ = end;
    // Script and style hold no page text: everything up to their end tag is passed over.
    for (const QStringView endTag : {QStringView(u"</script"), QStringView(u"</style")}) {
      if (!sameLower(name, endTag.sliced(2))) continue;
      const qsizetype close = s_.indexOf(endTag, end, Qt::CaseInsensitive);
      i_ = close < 0 ? n_ : close;
    }
  }

  QStringView s_;
  qsizetype n_;
  qsizetype i_ = 0;
  Sink& sink_;
};

}  // namespace

// Collects the tokens' places: runs of text next to each other (a comment between them
// does not part them) become one text token.
struct Tokens::Builder {
  std::deque<Place>& places;
  qsizetype textBegin = -1;
  qsizetype textEnd = -1;

  void push(qsizetype begin, qsizetype end, Token::Kind kind) {
    places.push_back(Place{quint32(begin), quint32(end - begin), quint32(kind)});
  }
  void text(qsizetype from, qsizetype to) {
    if (from >= to) return;
    if (textBegin < 0) textBegin = from;
    textEnd = to;
  }
  void tag(Token::Kind kind, qsizetype lt, qsizetype end) {
    flush();
    push(lt, end, kind);
  }
  void flush() {
    if (textBegin >= 0) push(textBegin, textEnd, Token::Kind::Text);
    textBegin = -1;
  }
};

Tokens::Tokens(const QString& page) : page_(page) {
  constexpr qsizetype kMaxLength = (qsizetype(1) << 30) - 1;
  Builder builder{places_};
  Scanner<Builder>(QStringView(page_).first(qMin(page_.size(), kMaxLength)), builder).run(0);
  builder.flush();
}

Token Tokens::at(int index) const {
  const Place& place = places_[size_t(index)];
  return Token(page_, place.begin, qsizetype(place.begin) + place.length, Token::Kind(place.kind));
}

QStringView Token::rawName() const {
  if (kind_ == Kind::Text) return {};
  const qsizetype from = begin_ + (kind_ == Kind::End ? 2 : 1);
  qsizetype j = from;
  while (j < end_ && isNameChar(page_[j])) ++j;
  return page_.sliced(from, j - from);
}

QString Token::name() const { return rawName().toString().toLower(); }

bool Token::hasName(QStringView element) const {
  if (kind_ == Kind::Text) return false;
  // Only as far into the name as the element's length: a name of megabytes is not read
  // for every comparison.
  const qsizetype at = begin_ + (kind_ == Kind::End ? 2 : 1);
  const qsizetype n = element.size();
  if (at + n > end_ || !sameLower(page_.sliced(at, n), element)) return false;
  return at + n == end_ || !isNameChar(page_[at + n]);
}

QString Token::text() const {
  if (kind_ != Kind::Text) return QString();
  const QStringView raw = page_.sliced(begin_, end_ - begin_);
  QString out;
  if (!raw.contains(u'<')) {
    out = raw.toString();
  } else {
    // A comment inside the text, or a "<" that begins no tag: the runs are read again.
    struct Runs {
      QStringView page;
      QString& out;
      void text(qsizetype from, qsizetype to) { out.append(page.sliced(from, to - from)); }
      void tag(Kind, qsizetype, qsizetype) {}
    } runs{page_, out};
    Scanner<Runs>(page_.first(end_), runs).run(begin_);
  }
  return out.contains(u'&') ? decodeReferences(out) : out;
}

qsizetype Token::attributesFrom() const { return begin_ + 1 + rawName().size(); }

QString Token::attribute(QStringView attributeName) const {
  QString found;
  if (kind_ != Kind::Start) return found;
  walkAttributes(page_.first(end_), attributesFrom(), [&](QStringView name, QStringView value) {
    if (!sameLower(name, attributeName)) return true;
    found = decodeReferences(value);
    return false;
  });
  return found;
}

bool Token::hasAttribute(QStringView attributeName) const {
  bool found = false;
  if (kind_ != Kind::Start) return found;
  walkAttributes(page_.first(end_), attributesFrom(), [&](QStringView name, QStringView) {
    found = sameLower(name, attributeName);
    return !found;
  });
  return found;
}

QList<QPair<QString, QString>> Token::attributes() const {
  QList<QPair<QString, QString>> out;
  if (kind_ != Kind::Start) return out;
  walkAttributes(page_.first(end_), attributesFrom(), [&](QStringView name, QStringView value) {
    out.append(qMakePair(name.toString().toLower(), decodeReferences(value)));
    return true;
  });
  return out;
}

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
