#pragma once
// How the look-ups read the HTML pages of their sites: the page is read once into tokens
// by the HTML tokenizer (platform/html), and the look-ups find markers, elements, links and
// the text a reader sees among them. Links and attribute values come out as the page means
// them (quotes gone, references decoded), texts without markup. Every search takes a range
// of tokens, so a look-up that walks a page from hit to hit reads each token a bounded
// number of times, whatever the page's size.

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

#include "platform/html.h"

class TPageText {
 public:
  using Token = platform::html::Token;
  using TMatch = std::function<bool(const Token&)>;

  // A link: the <a> element with an href, its address and the text it shows.
  struct TLink {
    int Start = 0;  // the index of its start tag
    int End = 0;    // the index just past its text (its end tag, or the next link)
    QString Href;   // the address as written, trimmed
    QString Text;   // the text it shows
  };

  explicit TPageText(const QString& Page);

  int Count() const { return Tokens_.size(); }
  Token At(int Index) const { return Tokens_.at(Index); }

  // Searches in [From, To) (To -1: the page's end); each gives -1 when nothing is found.
  // The first text that contains Marker.
  int FindText(const QString& Marker, int From = 0, int To = -1, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  // The first start tag of Element (any element when empty) that Match accepts.
  int FindStart(QStringView Element, int From = 0, const TMatch& Match = {}, int To = -1) const;
  // The first end tag of Element.
  int FindEnd(QStringView Element, int From = 0, int To = -1) const;
  // The index of the end tag that closes the element started at Start (elements of the
  // same name inside it counted); Count() when it is never closed.
  int ElementEnd(int Start) const;

  // The links in [From, To) in page order.
  std::vector<TLink> Links(int From = 0, int To = -1) const;

  // The text a reader sees in [From, To): runs of white space read as one blank, a <br> (and
  // a paragraph's start or end) as LineBreak, no blank at the start or end of a line.
  QString Text(int From, int To, const QString& LineBreak = QStringLiteral("\n")) const;

  // How many tokens the searches and texts have looked at so far: a reader that walks the
  // page once stays within a small multiple of Count().
  qint64 Visited() const { return Visited_; }

  // A start tag whose attribute Name contains Part.
  static TMatch AttributeContains(const char* Name, const QString& Part, Qt::CaseSensitivity cs = Qt::CaseSensitive);

 private:
  int Limit(int To) const { return To < 0 || To > Count() ? Count() : To; }

  platform::html::Tokens Tokens_;
  mutable qint64 Visited_ = 0;
};

// True when the text says "sorry, no record" in any case.
bool PageSaysNoRecord(const QString& Text);
