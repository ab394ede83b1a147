/*
 * Holds one attached picture with its type, description and MIME type, and converts it to and from
 * a frame body. The bytes are either all in Data, or Source is set and Data has just the first of
 * them. PictureData ends the second state by reading the rest from the file, so code that needs
 * the whole picture goes through it, while the size and the format can be told without that read.
 */
#include "tags/id32_attachedpicture.h"

#include <QUuid>

#include "tags/id32_textencoding.h"

using namespace id32;

// A new GUID for each frame keeps the export names of several pictures apart.
TAPICFrame::TAPICFrame(const QString&)
    : TID32BaseFrame(QStringLiteral("APIC")), FileBaseName(QUuid::createUuid().toString(QUuid::WithBraces)) {}

const QStringList& TAPICFrame::PictureTypes() {
  static const QStringList Names = {
      "Other", "32x32 pixels 'file icon'", "Other file icon", "Cover (front)", "Cover (back)",
      "Leaflet page", "Media (e.g. lable side of CD)", "Lead artist/lead performer/soloist",
      "Artist/performer", "Conductor", "Band/Orchestra", "Composer", "Lyricist/text writer",
      "Recording Location", "During recording", "During performance",
      "Movie/video screen capture", "A bright coloured fish", "Illustration",
      "Band/artist logotype", "Publisher/Studio logotype"};
  return Names;
}

const DynamicArray& TAPICFrame::PictureData() const {
  if (Source) {
    // Source is dropped only after the read succeeded: when Read raises, Source and the first
    // bytes stay as they were, and a later call tries again.
    Data = Source->Read();
    Source.reset();
  }
  return Data;
}

void TAPICFrame::SetPictureData(const DynamicArray& Bytes) {
  // A Source left set would make PictureSize report the old picture's size and PictureData replace
  // the new bytes with the old ones.
  Source.reset();
  Data = Bytes;
  HasPicture = true;
}

void TAPICFrame::ClearPictureData() {
  Source.reset();
  Data.clear();
  HasPicture = false;
}

void TAPICFrame::LeavePictureInFile(TID32PictureSource Left) {
  // Data is left alone: it holds the first bytes from the decode, which GetDataExtension looks at.
  Source = std::make_unique<const TID32PictureSource>(std::move(Left));
  HasPicture = true;
}

QString TAPICFrame::GetPictureTypeName() const {
  // PictureType is a public field and may be set past the list: 25 gives the last name, that of
  // type 20.
  return PictureTypes().value(qMin<int>(PictureType, PictureTypes().size() - 1));
}

QString TAPICFrame::GetExtension() const {
  const QString Mime = MIMEType.toLower();
  if (Mime == QLatin1String("image/jpeg") || Mime == QLatin1String("image/jpg")) return QStringLiteral("jpg");
  if (Mime == QLatin1String("image/bmp") || Mime == QLatin1String("image/bitmap")) return QStringLiteral("bmp");
  if (Mime == QLatin1String("image/png")) return QStringLiteral("png");
  if (Mime == QLatin1String("image/gif")) return QStringLiteral("gif");
  if (Mime == QLatin1String("image/x-icon") || Mime == QLatin1String("image/ico")) return QStringLiteral("ico");
  return {};
}

QString TAPICFrame::GetDataExtension() const {
  // The first bytes tell; a picture left in the file has them (Data).
  const QByteArrayView D(Data);
  // The full size, also for a picture left in the file, where D is shorter.
  const qint64 Size = PictureSize();
  const auto starts = [&D](QByteArrayView Magic, qsizetype At = 0) {
    return D.size() >= At + Magic.size() && D.sliced(At, Magic.size()) == Magic;
  };
  if (starts("\xFF\xD8\xFF")) return QStringLiteral("jpg");
  if (starts("\x89PNG\r\n\x1A\n")) return QStringLiteral("png");
  if (starts("GIF87a") || starts("GIF89a")) return QStringLiteral("gif");
  // Two letters alone are weak evidence, so the picture must also have room for the 14-byte BMP
  // file header.
  if (starts("BM") && Size >= 14) return QStringLiteral("bmp");
  // The length is given because a view made from the literal alone would end at its first NUL and
  // match anything.
  if (starts(QByteArrayView("\0\0\1\0", 4)) && Size >= 6) return QStringLiteral("ico");
  // A RIFF file has a 4-byte size after its first four letters, so the form name starts at byte 8.
  if (starts("RIFF") && starts("WEBP", 8)) return QStringLiteral("webp");
  if (starts(QByteArrayView("II*\0", 4)) || starts(QByteArrayView("MM\0*", 4))) return QStringLiteral("tif");
  return GetExtension();
}

QString TAPICFrame::GetPictureFileName() const {
  const QString Extension = GetDataExtension();
  return Extension.isEmpty() ? FileBaseName : FileBaseName + QLatin1Char('.') + Extension;
}

void TAPICFrame::SetMIMEFromExtension(const QString& Extension) {
  if (Extension == QLatin1String("jpeg") || Extension == QLatin1String("jpg"))
    MIMEType = QStringLiteral("image/jpeg");
  else if (Extension == QLatin1String("bmp"))
    MIMEType = QStringLiteral("image/bmp");
  else if (Extension == QLatin1String("png"))
    MIMEType = QStringLiteral("image/png");
  else if (Extension == QLatin1String("gif"))
    MIMEType = QStringLiteral("image/gif");
  else if (Extension == QLatin1String("ico"))
    MIMEType = QStringLiteral("image/x-icon");
}

QString TAPICFrame::MIMEForWrite(const QString& MIME) {
  const QString Lower = MIME.toLower();
  if (Lower == QLatin1String("image/jpg")) return QStringLiteral("image/jpeg");
  if (Lower == QLatin1String("image/bitmap")) return QStringLiteral("image/bmp");
  if (Lower == QLatin1String("image/ico")) return QStringLiteral("image/x-icon");
  // Returned with its own case: "IMAGE/JPG" becomes "image/jpeg", but "IMAGE/PNG" stays as it is.
  return MIME;
}

void TAPICFrame::SavePictureToStream(QIODevice& Stream) const { WriteBytes(Stream, PictureData()); }

void TAPICFrame::LoadPictureFromStream(QIODevice& Stream) {
  // A sequential device cannot tell its size in advance and is read until it ends. For others the
  // count is known: 1000 bytes at position 200 leave 800 to read.
  SetPictureData(Stream.isSequential() ? Stream.readAll() : ReadStreamBytes(Stream, Stream.size() - Stream.pos()));
}

// FileBaseName is not reset, so the frame keeps its export name's base when its content is
// replaced.
void TAPICFrame::ResetContent() {
  TextEncoding = 0;
  MIMEType.clear();
  PictureType = 0;
  Description.clear();
  ClearPictureData();
}

void TAPICFrame::DecodeBody(QByteArrayView Body, qint64 At) {
  TextEncoding = ReadByte(Body, At);
  // Checked before the description is read, since the encoding decides how that text is read and
  // where it ends.
  RequireTextEncoding(TextEncoding);
  MIMEType = ReadZText(Body, At);
  // A type above 20 is taken as 20, so the field stays within PictureTypes; a save then writes 20.
  PictureType = qMin<quint8>(ReadByte(Body, At), 20);
  Description = ReadZEncoded(Body, At, TextEncoding);
  // The picture has no length of its own: it is whatever follows the description, possibly
  // nothing. For a body cut short by the loader these are the first bytes, and LeavePictureInFile
  // follows.
  SetPictureData(CopyBytes(Body, At, Body.size() - At));
}

QByteArray TAPICFrame::EncodeBody(bool WriteV24) const {
  // The encoding written may differ from the one read, as it depends on the description and the
  // tag version. The MIME type stays ISO-8859-1 either way.
  const quint8 Encoding = WriteEncoding(TextEncoding, {Description}, WriteV24);
  QByteArray Body(1, char(Encoding));
  Body += EncodeZText(MIMEForWrite(MIMEType), EncLatin1);
  Body += char(PictureType);
  Body += EncodeZText(Description, Encoding);
  // Reads a picture still left in the file, which may raise EID32. SaveToStream builds all frames
  // in memory first, so it then fails before its stream is written to.
  Body += PictureData();
  return Body;
}
