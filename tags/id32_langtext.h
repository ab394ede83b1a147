#pragma once
// The body shared by comment (COMM) and unsynchronised-lyrics (USLT) frames:
// encoding byte, three-letter language, zero-terminated description, text to the end.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace id32 {

struct TLangTextBody {
  quint8 TextEncoding = 0;
  QString Language;
  QString Description;
  QString Text;
  bool LanguageAsStored = false;  // write Language as it was read, whatever it holds
};

// Reads the body from At to the end of Body. A body cut short, an unknown encoding or a
// description without terminator raises EID32. The reusable texts lend their memory to
// the description and the text read (see ReadZEncoded).
TLangTextBody DecodeLangTextBody(QByteArrayView Body, qint64 At, QString ReusableDescription = QString(),
                                 QString ReusableText = QString());

// The language code as written: always exactly three bytes; "eng" for an empty code or
// one that is not three ASCII letters.
QString LanguageForWrite(const QString& Language);

// The body as written in the given version; the language as LanguageForWrite makes it
// unless LanguageAsStored (encoding by the rule of id32_textencoding.h).
QByteArray EncodeLangTextBody(const TLangTextBody& Content, bool WriteV24);

}  // namespace id32
