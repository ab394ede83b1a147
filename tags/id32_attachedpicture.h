#pragma once
// APIC: an attached picture. A frame made by the program holds no picture until it is
// given one; a picture read from a file is kept even when it has no bytes.

#include <QStringList>

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_functions.h"

class TAPICFrame : public TID32BaseFrame {
 public:
  // The id is always "APIC"; the argument exists for the tag object's uniform creation.
  explicit TAPICFrame(const QString& FrameID = QStringLiteral("APIC"));

  // The 21 picture-type names, by picture-type code.
  static const QStringList& PictureTypes();

  QString FileBaseName;     // a braced GUID text, the base of the export file name
  quint8 TextEncoding = 0;  // as read; 0 for a new frame
  QString MIMEType;         // always ISO-8859-1
  quint8 PictureType = 0;   // 0 to 20
  QString Description;

  const DynamicArray& PictureData() const { return Data; }
  void SetPictureData(const DynamicArray& Bytes);
  void ClearPictureData();
  bool HasData() const override { return HasPicture; }

  QString GetPictureTypeName() const;
  // "jpg", "bmp", "png", "gif" or "ico" by the MIME type (old spellings included); empty
  // for any other.
  QString GetExtension() const;
  // Extension in lower case without the dot; an unknown one leaves MIMEType unchanged.
  void SetMIMEFromExtension(const QString& Extension);
  // The extension of the format the picture's bytes are really in ("jpg", "png", "gif",
  // "bmp", "ico", "webp", "tif"), since the MIME type a tagger wrote is often wrong;
  // GetExtension when the bytes match none of them.
  QString GetDataExtension() const;
  // The export name: FileBaseName and the real format's extension (no dot without one).
  QString GetPictureFileName() const;
  // The MIME type as written: old spellings become "image/jpeg", "image/bmp", "image/x-icon".
  static QString MIMEForWrite(const QString& MIME);

  // Stream errors raise EID32.
  void SavePictureToStream(QIODevice& Stream) const;
  // The picture := the bytes from the stream's position to its end.
  void LoadPictureFromStream(QIODevice& Stream);

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;

 private:
  DynamicArray Data;
  bool HasPicture = false;
};
