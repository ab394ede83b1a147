#pragma once
// APIC: an attached picture. A frame made by the program holds no picture until it is
// given one; a picture read from a file is kept even when it has no bytes. A full load of
// a file may leave the picture's bytes in the file (LeavePictureInFile): they are read
// when first asked for.

#include <QStringList>
#include <memory>

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_functions.h"
#include "tags/id32_picture_source.h"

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

  // The picture's bytes, read from the file first when they were left there. Raises EID32
  // when they cannot be read (the file changed since the load): no other bytes are given.
  const DynamicArray& PictureData() const;
  // The picture's byte count, without reading the bytes.
  qint64 PictureSize() const { return Source ? Source->Size : Data.size(); }
  void SetPictureData(const DynamicArray& Bytes);
  void ClearPictureData();
  bool HasData() const override { return HasPicture; }
  // After a decode of the frame's body cut short after the picture's first bytes: the rest
  // lies in the file where Source says. Those first bytes tell the picture's format.
  void LeavePictureInFile(TID32PictureSource Source);
  // Whether the picture's bytes are still in the file only.
  bool PictureLeftInFile() const { return Source != nullptr; }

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
  // The picture; only its first bytes while Source is set.
  mutable DynamicArray Data;
  bool HasPicture = false;
  mutable std::unique_ptr<const TID32PictureSource> Source;
};
