/*
 * Reads and writes a body made of a NUL-terminated ISO-8859-1 owner and data running to the end.
 */
#include "tags/id32_private.h"

#include "tags/id32_textencoding.h"

using namespace id32;

TPRIVFrame::TPRIVFrame(const QString&) : TID32BaseFrame(QStringLiteral("PRIV")) {}

void TPRIVFrame::SetPrivateData(const DynamicArray& Bytes) {
  Data = Bytes;
  HasPrivateData = true;
}

void TPRIVFrame::ResetContent() {
  Owner.clear();
  Data.clear();
  HasPrivateData = false;
}

void TPRIVFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  Owner = ReadZText(Body, At);
  SetPrivateData(CopyBytes(Body, At, Body.size() - At));
}

// EncodeZText cuts Owner at its first NUL, so none of it reads back as data.
QByteArray TPRIVFrame::EncodeBody(bool) const { return EncodeZText(Owner, EncLatin1) + Data; }
