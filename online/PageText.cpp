/*
 * Searches a tokenized page by index: the finders return token positions that callers pass back as
 * the range of the next search or of Text. Negative starts count as 0 and ends are cut to the page
 * by Limit. Even the const methods write the Visited_ counter, so keep an object to one thread.
 */
#include "online/PageText.h"

using Kind = platform::html::Token::Kind;

TPageText::TPageText(const QString& Page) : Tokens_(Page) {}

// The marker must lie within one text token; one split by a tag is not found.
int TPageText::FindText(const QString& Marker, int From, int To, Qt::CaseSensitivity cs) const {
  for (int i = qMax(0, From), end = Limit(To); i < end; ++i, ++Visited_)
    if (const Token T = At(i); T.kind() == Kind::Text && T.text().contains(Marker, cs)) return i;
  return -1;
}

int TPageText::FindStart(QStringView Element, int From, const TMatch& Match, int To) const {
  for (int i = qMax(0, From), end = Limit(To); i < end; ++i, ++Visited_) {
    const Token T = At(i);
    // An empty Match is tested first, as calling an empty std::function throws.
    if (T.kind() == Kind::Start && (Element.isEmpty() || T.hasName(Element)) && (!Match || Match(T))) return i;
  }
  return -1;
}

int TPageText::FindEnd(QStringView Element, int From, int To) const {
  for (int i = qMax(0, From), end = Limit(To); i < end; ++i, ++Visited_)
    if (At(i).isEnd(Element)) return i;
  return -1;
}

int TPageText::ElementEnd(int Start) const {
  const QString Name = At(Start).name();
  int Depth = 0;
  for (int i = Start + 1; i < Count(); ++i, ++Visited_) {
    const Token T = At(i);
    // With tokens div, div, /div, /div and Start 0, the inner start raises Depth to 1, the first
    // end tag lowers it to 0 and the second, at index 3, is returned.
    if (T.isStart(Name)) ++Depth;
    else if (T.isEnd(Name) && Depth-- == 0) return i;
  }
  return Count();
}

std::vector<TPageText::TLink> TPageText::Links(int From, int To) const {
  std::vector<TLink> Out;
  bool Open = false;
  for (int i = qMax(0, From), end = Limit(To); i < end; ++i, ++Visited_) {
    const Token T = At(i);
    if (T.isStart(u"a") && T.hasAttribute(u"href")) {
      // A link that is never closed ends where the next one starts, so their texts do not overlap.
      if (Open) Out.back().End = i;
      Out.push_back({i, end, T.attribute(u"href").trimmed(), QString()});
      Open = true;
    } else if (Open && T.isEnd(u"a")) {
      Out.back().End = i;
      Open = false;
    }
  }
  for (TLink& L : Out) L.Text = Text(L.Start + 1, L.End, QStringLiteral(" ")).trimmed();
  return Out;
}

QString TPageText::Text(int From, int To, const QString& LineBreak) const {
  QString Out;
  bool LineStart = true;  // nothing but line breaks written since the last line began
  bool Blank = false;     // white space seen that is not written yet
  const auto Break = [&] {
    Out += LineBreak;
    LineStart = true;
    Blank = false;
  };
  for (int i = qMax(0, From), end = Limit(To); i < end; ++i, ++Visited_) {
    const Token T = At(i);
    if (T.kind() != Kind::Text) {
      if (T.isStart(u"br")) Break();
      else if (T.hasName(u"p") && !LineStart) Break();
      continue;
    }
    for (const QChar C : T.text()) {
      // White space is only remembered here and written before the next visible character, which
      // drops it at line ends. The no-break space (0xA0) counts as a character and is kept.
      if (C.isSpace() && C != QChar(0xA0)) {
        Blank = true;
        continue;
      }
      if (Blank && !LineStart) Out += u' ';
      Blank = false;
      LineStart = false;
      Out += C;
    }
  }
  return Out;
}

TPageText::TMatch TPageText::AttributeContains(const char* Name, const QString& Part, Qt::CaseSensitivity cs) {
  const QString Attribute = QString::fromLatin1(Name);
  // Captured by value, because the returned matcher outlives the arguments.
  return [Attribute, Part, cs](const Token& T) { return T.attribute(Attribute).contains(Part, cs); };
}

bool PageSaysNoRecord(const QString& Text) {
  return Text.contains(QStringLiteral("SORRY, NO RECORD"), Qt::CaseInsensitive);
}
