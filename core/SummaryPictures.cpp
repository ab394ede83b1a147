/*
 * Finds one attached picture in a loaded ID3v2 tag and writes picture bytes to disk, either under
 * a fresh temporary name or over a chosen file. The search needs a tag loaded beforehand, as
 * LoadPictureTag does. Its result carries bytes and extension together, and the temporary writer
 * names its file from that extension.
 */
#include "core/SummaryPictures.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include "tags/MP3Object.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_error.h"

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
  try {
    Picture.Data = Frame->PictureData();
  } catch (const EID32&) {
    return std::nullopt;  // the file changed since its tag was read: no other bytes are shown
  }
  // The format the bytes are in; a picture of no known format is saved as plain data.
  Picture.Extension = Frame->GetDataExtension();
  if (Picture.Extension.isEmpty()) Picture.Extension = QStringLiteral("bin");
  return Picture;
}

QString WriteTemporaryPicture(const QString& Folder, const TSummaryPicture& Picture) {
  QTemporaryFile File(Folder + QStringLiteral("~picXXXXXX.") + Picture.Extension);
  // Otherwise the destructor would delete the file on return and the path handed back would name
  // nothing.
  File.setAutoRemove(false);
  if (!File.open()) return {};
  if (File.write(Picture.Data) != Picture.Data.size() || !File.flush()) {
    // With auto-removal off, a partly written picture would stay in the folder.
    File.remove();
    return {};
  }
  return File.fileName();
}

bool SavePictureFile(const QString& FileName, const QByteArray& Data, QString* Error) {
  QSaveFile File(FileName);
  // After a short write commit is skipped, and QSaveFile then leaves an existing FileName as it
  // was.
  const bool Done = File.open(QIODevice::WriteOnly) && File.write(Data) == Data.size() && File.commit();
  if (!Done && Error) *Error = File.errorString();
  return Done;
}
