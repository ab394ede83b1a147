/*
 * Moves a comment frame's body to and from its fields through the shared language-and-text
 * helpers, and remembers the language as read so that writing can tell an untouched one from an
 * edited one.
 */
#include "tags/id32_commentframe.h"

#include "tags/id32_langtext.h"

void TCOMMFrame::ResetContent() {
  TextEncoding = 0;
  Language.clear();
  SpareDescription.Keep(Description);
  SpareText.Keep(Text);
  IsMusicMatch = false;
  LanguageAsRead.clear();
}

void TCOMMFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  id32::TLangTextBody Content = id32::DecodeLangTextBody(Body, At, SpareDescription.Take(), SpareText.Take());
  TextEncoding = Content.TextEncoding;
  Language = LanguageAsRead = Content.Language;
  Description = std::move(Content.Description);
  Text = std::move(Content.Text);
  IsMusicMatch = Description.contains(QLatin1String("MusicMatch_"));
}

QByteArray TCOMMFrame::EncodeBody(bool WriteV24) const {
  // A new frame has an empty LanguageAsRead, so its language never counts as read, even while
  // Language is empty too.
  return id32::EncodeLangTextBody(
      {TextEncoding, Language, Description, Text, !LanguageAsRead.isEmpty() && Language == LanguageAsRead}, WriteV24);
}
