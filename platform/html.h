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

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <vector>

namespace platform::html {

struct Token {
  enum class Kind : quint8 { Text, Start, End };
  Kind kind = Kind::Text;
  QString name;  // Start, End: the element's name in lower case
  QString text;  // Text: the characters, references decoded
  QList<QPair<QString, QString>> attributes;  // Start: lower-case names, decoded values

  // The value of the first attribute of that name (lower case); empty when absent.
  QString attribute(QStringView attributeName) const;
  bool hasAttribute(QStringView attributeName) const;
  bool isStart(QStringView element) const { return kind == Kind::Start && name == element; }
  bool isEnd(QStringView element) const { return kind == Kind::End && name == element; }
};

// The page's tokens in page order; adjacent text is one token.
std::vector<Token> tokenize(QStringView page);

// Text with its character references decoded ("&amp;" "&#39;" "&eacute;"); a reference
// that names nothing stays as it is written.
QString decodeReferences(QStringView text);

}  // namespace platform::html
