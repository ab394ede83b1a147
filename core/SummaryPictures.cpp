#include "core/SummaryPictures.h"

#include <QBuffer>
#include <algorithm>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryFile>

#include "tags/MP3Object.h"
#include "tags/id32_attachedpicture.h"

bool LoadPictureTag(TMP3Object& Object, const QString& FileName) {
  Object.Clear();
  return Object.LoadFromFile(FileName, false, true, false, false);
}

std::optional<TSummaryPicture> FindSummaryPicture(const TMP3Object& Object, int PictureType) {
  const int Index = Object.FindPictureByType(PictureType);
  const auto* Frame = Object.ID3v2Tag->ListItem<TAPICFrame>(QStringLiteral("APIC"), Index);
  if (!Frame) return std::nullopt;
  TSummaryPicture Picture;
  Picture.Index = Index;
  Picture.Description = Frame->Description;
  Picture.Data = Frame->PictureData();
  Picture.Extension = PictureFileExtension(Picture.Data, Frame->GetExtension(), Frame->MIMEType);
  return Picture;
}

QString PictureFileExtension(const QByteArray& Data, const QString& MimeExtension, const QString& MimeType) {
  // The bytes decide: a tag may well name one format and hold another.
  QBuffer Buffer;
  Buffer.setData(Data);
  Buffer.open(QIODevice::ReadOnly);
  QString Format = QString::fromLatin1(QImageReader::imageFormat(&Buffer)).toLower();
  if (Format == QLatin1String("jpeg")) Format = QStringLiteral("jpg");
  if (!Format.isEmpty()) return Format;
  if (!MimeExtension.isEmpty()) return MimeExtension.toLower();
  // "image/webp" -> "webp"; only plain letters and digits make a file extension.
  const QString Sub = MimeType.section(QLatin1Char('/'), 1).toLower();
  const bool Plain = !Sub.isEmpty() && Sub.size() <= 8 &&
                     std::all_of(Sub.begin(), Sub.end(), [](QChar C) { return C.isLetterOrNumber() && C.unicode() < 128; });
  return Plain ? Sub : QStringLiteral("bin");
}

QString WriteTemporaryPicture(const QString& Folder, const TSummaryPicture& Picture) {
  QTemporaryFile File(Folder + QStringLiteral("~picXXXXXX.") + Picture.Extension);
  File.setAutoRemove(false);
  if (!File.open()) return {};
  if (File.write(Picture.Data) != Picture.Data.size() || !File.flush()) {
    File.remove();
    return {};
  }
  return File.fileName();
}

bool SavePictureFile(const QString& FileName, const QByteArray& Data, QString* Error) {
  QSaveFile File(FileName);
  const bool Done = File.open(QIODevice::WriteOnly) && File.write(Data) == Data.size() && File.commit();
  if (!Done && Error) *Error = File.errorString();
  return Done;
}
