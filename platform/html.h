#pragma once
// Reads the HTML pages the look-ups download into a flat list of tokens (text, start tags
// with their attributes, end tags) in the order they stand in the page.
//
// It is a tokenizer, not a tree builder: one pass over the text, with no stack of open
// elements to search and nothing fixed up or dropped, so a page of any shape (thousands of
// unclosed elements, stray end tags) costs time in proportion to its length. Attribute
// values may be double-quoted, single-quoted or bare; names are lower-cased; character
// references are decoded (the named ones from libxml2's HTML table, and the five markup
// entities in any case). Comments, declarations and processing instructions are skipped;
// the content of script and style elements is no page text and is skipped too. A tag
// left open at the end of the page (an unclosed quote) is not a tag.
//
// The memory it holds stays a small multiple of the page, whatever the page's shape: a
// token is a place in the page (8 bytes), and its name, text and attributes are read from
// the page when asked for, so a page of tiny tokens, a tag of a million attributes or a
// million names never seen before costs no more than the tokens' places.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <deque>

namespace platform::html {

// One token: a small handle on its place in the page, valid while its Tokens lives.
class Token {
 public:
  enum class Kind : quint8 { Text, Start, End };

  Kind kind() const { return kind_; }
  // Start, End: the element's name in lower case.
  QString name() const;
  // Start, End of an element given in lower case.
  bool isStart(QStringView element) const { return kind_ == Kind::Start && hasName(element); }
  bool isEnd(QStringView element) const { return kind_ == Kind::End && hasName(element); }
  bool hasName(QStringView element) const;
  // Text: the characters, references decoded.
  QString text() const;
  // Start: the decoded value of the first attribute of that name (lower case); empty when
  // absent. The attributes with lower-case names and decoded values.
  QString attribute(QStringView attributeName) const;
  bool hasAttribute(QStringView attributeName) const;
  QList<QPair<QString, QString>> attributes() const;

 private:
  friend class Tokens;
  Token(QStringView page, qsizetype begin, qsizetype end, Kind kind)
      : page_(page), begin_(begin), end_(end), kind_(kind) {}
  QStringView rawName() const;
  qsizetype attributesFrom() const;

  QStringView page_;
  qsizetype begin_;  // Text: its first character; Start, End: the "<"
  qsizetype end_;    // just past the text, or past the ">"
  Kind kind_;
};

// The tokens of a page in page order; adjacent text is one token. Pages are read up to
// their first 2^30 - 1 characters.
class Tokens {
 public:
  explicit Tokens(const QString& page);

  int size() const { return int(places_.size()); }
  Token at(int index) const;

 private:
  struct Builder;
  struct Place {
    quint32 begin;
    quint32 length : 30;
    quint32 kind : 2;
  };
  static_assert(sizeof(Place) == 8);

  QString page_;  // shared with the caller's text, not copied
  std::deque<Place> places_;
};

// Text with its character references decoded ("&amp;" "&#39;" "&eacute;"); a reference
// that names nothing stays as it is written.
QString decodeReferences(QStringView text);

}  // namespace platform::html
