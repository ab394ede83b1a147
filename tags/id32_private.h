#pragma once
// PRIV: private data of an owner. Three owners are the program's own: "VantorID" marks
// ID3v2.4 tags whose frame sizes are plain integers, the data of "Vantor12ID" names the
// tool that tagged the file, and "Vantor2 Emptied Vorbis Fields" lists, in the tag an
// editor made of an Ogg Vorbis file's comments, the fields the user emptied.

#include "tags/ID32_BaseFrame.h"
#include "tags/id32_functions.h"

class TPRIVFrame : public TID32BaseFrame {
 public:
  static inline const QString PlainSizesOwner = QStringLiteral("VantorID");
  static inline const QString TaggingToolOwner = QStringLiteral("Vantor12ID");
  static inline const QString EmptiedOggFieldsOwner = QStringLiteral("Vantor2 Emptied Vorbis Fields");

  // The id is always "PRIV"; the argument exists for the tag object's uniform creation.
  explicit TPRIVFrame(const QString& FrameID = QStringLiteral("PRIV"));

  QString Owner;  // ISO-8859-1

  // A frame made by the program holds no data until it is given some; data read from a
  // file is kept even when it has no bytes.
  const DynamicArray& PrivateData() const { return Data; }
  void SetPrivateData(const DynamicArray& Bytes);
  bool HasData() const override { return HasPrivateData; }

  // The data as ISO-8859-1 characters, and back (no terminator).
  QString GetDataAsText() const { return QString::fromLatin1(Data); }
  void SetDataFromText(const QString& Text) { SetPrivateData(Text.toLatin1()); }

 protected:
  void ResetContent() override;
  void DecodeBody(QByteArrayView Body, qint64 At) override;
  QByteArray EncodeBody(bool WriteV24) const override;

 private:
  DynamicArray Data;
  bool HasPrivateData = false;
};
