#include "tags/id32_commentframe.h"

#include "tags/id32_langtext.h"

void TCOMMFrame::ResetContent() {
  TextEncoding = 0;
  Language.clear();
  Description.clear();
  Text.clear();
  IsMusicMatch = false;
  LanguageAsRead.clear();
}

void TCOMMFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  const id32::TLangTextBody Content = id32::DecodeLangTextBody(Body, At);
  TextEncoding = Content.TextEncoding;
  Language = LanguageAsRead = Content.Language;
  Description = Content.Description;
  Text = Content.Text;
  IsMusicMatch = Description.contains(QLatin1String("MusicMatch_"));
}

QByteArray TCOMMFrame::EncodeBody(bool WriteV24) const {
  return id32::EncodeLangTextBody(
      {TextEncoding, Language, Description, Text, !LanguageAsRead.isEmpty() && Language == LanguageAsRead}, WriteV24);
}
