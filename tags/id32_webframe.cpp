/*
 * Converts a URL frame's body from Latin-1 bytes to text and back.
 */
#include "tags/id32_webframe.h"

#include "tags/id32_textencoding.h"

void TWebFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  URL = id32::ReadEncodedToEnd(Body, At, id32::EncLatin1);
}

QByteArray TWebFrame::EncodeBody(bool) const { return id32::EncodeText(URL, id32::EncLatin1); }
