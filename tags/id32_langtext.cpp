/*
 * Converts between a frame body and its encoding, language, description and text. Decoding moves
 * one offset through the parts in their stored order; encoding picks one encoding for both texts,
 * then joins the parts in that order.
 */
#include "tags/id32_langtext.h"

#include "tags/id32_functions.h"
#include "tags/id32_textencoding.h"

namespace id32 {

namespace {

// The language code: nearly every comment of every listed file is in English, whose code is
// made once and shared.
QString readLanguage(QByteArrayView Body, qint64& At) {
  if (At >= 0 && Body.size() - At >= 3 && Body.sliced(At, 3) == QByteArrayView("eng", 3)) {
    static const QString English = QStringLiteral("eng");
    At += 3;
    return English;
  }
  return ReadChars(Body, At, 3);
}

}  // namespace

TLangTextBody DecodeLangTextBody(QByteArrayView Body, qint64 At, QString ReusableDescription, QString ReusableText) {
  TLangTextBody Content;
  // Read first because it sets the width of the description's terminator. With encoding 0, "eng",
  // "Hi", NUL, "Yo", At goes 0, 1, 4, 7, 9.
  Content.TextEncoding = ReadByte(Body, At);
  RequireTextEncoding(Content.TextEncoding);
  Content.Language = readLanguage(Body, At);
  Content.Description = ReadZEncoded(Body, At, Content.TextEncoding, std::move(ReusableDescription));
  Content.Text = ReadEncodedToEnd(Body, At, Content.TextEncoding, std::move(ReusableText));
  return Content;
}

QString LanguageForWrite(const QString& Language) {
  if (Language.size() != 3) return QStringLiteral("eng");
  // isLetter also accepts letters beyond ASCII, hence the range test; "en1" becomes "eng".
  for (const QChar c : Language)
    if (c.unicode() > 0x7F || !c.isLetter()) return QStringLiteral("eng");
  return Language;
}

QByteArray EncodeLangTextBody(const TLangTextBody& Content, bool WriteV24) {
  const quint8 Encoding = WriteEncoding(Content.TextEncoding, {Content.Description, Content.Text}, WriteV24);
  // A language kept as stored is still padded with NULs or cut to three characters: "de" gains one
  // NUL.
  return QByteArray(1, char(Encoding)) + (Content.LanguageAsStored ? Content.Language.leftJustified(3, QChar(0), true)
                                    : LanguageForWrite(Content.Language))
             .toLatin1() +
         EncodeZText(Content.Description, Encoding) + EncodeText(Content.Text, Encoding);
}

}  // namespace id32
