// The quick load of a file: any bytes after "ID3" are written to a file and quick-loaded
// through the audio file object, which takes the frames from the blocks it read the file
// in; the tag must read as the same bytes read from memory read. Then the full load of the
// file, which leaves the pictures' bytes in it and reads them when the tag is written: the
// tag must write as the same bytes loaded whole from memory write.
#include <QBuffer>
#include <QFile>

#include "fuzz_support.h"
#include "platform/read_file.h"
#include "tags/MP3Object.h"
#include "tags/id32_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textframe.h"

namespace {

// What a quick load shows of a tag: whether it has one, its pictures, its errors, and the
// texts of every field the lists show.
QString shown(const TID32Object& tag) {
  QString Text = QStringLiteral("%1|%2|%3").arg(tag.HasTag).arg(tag.PictureCount).arg(tag.LoadErrors.size());
  for (const QString& ID : tag.KnownFrameIDs) {
    if (const auto* F = dynamic_cast<const TTextFrame*>(tag.PeekFrame(ID)); F && F->Present)
      Text += QLatin1Char('|') + ID + QLatin1Char('=') + F->Text;
  }
  for (const auto& F : tag.List(QStringLiteral("TXXX"))) {
    const auto& User = static_cast<const TTXXXWXXXFrame&>(*F);
    Text += QStringLiteral("|TXXX:") + User.Description + QLatin1Char('=') + User.Value;
  }
  for (const auto& F : tag.List(QStringLiteral("COMM"))) {
    const auto& Comment = static_cast<const TCOMMFrame&>(*F);
    Text += QStringLiteral("|COMM:") + Comment.Description + QLatin1Char('=') + Comment.Text;
  }
  return Text;
}

// What the tag writes in both versions, and whether it would.
QString written(TID32Object& tag) {
  QString Text = QStringLiteral("%1|%2|%3|%4")
                     .arg(tag.HasTag)
                     .arg(tag.ReadWhole)
                     .arg(tag.PictureCount)
                     .arg(tag.LoadErrors.size());
  for (const bool v24 : {false, true}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const bool ok = tag.SaveToStream(out, v24);
    Text += QStringLiteral("|%1:%2:%3").arg(ok).arg(QString::fromLatin1(out.data().toHex()), tag.SaveError);
  }
  return Text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  QByteArray bytes = QByteArray("ID3") + fuzz::bytes(data, size);
  static const QString Path = fuzz::scratchPath(QStringLiteral("quick.mp3"));
  {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fuzz::fault("quickload: scratch file not written");
    file.write(bytes);
  }
  // One object for every input, as a list reads its files.
  static TMP3Object FromFile;
  FromFile.QuickLoadFromFile(Path);

  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TID32Object FromMemory;
  if (FromMemory.HasID3Marker(buffer)) {
    buffer.seek(3);
    FromMemory.QuickLoadFromStream(buffer, Path);
  }
  if (FromMemory.HasTag && FromMemory.GetTotalTagSize() > bytes.size()) FromMemory.HasTag = false;
  if (shown(*FromFile.ID3v2Tag) != shown(FromMemory)) fuzz::fault("quickload: the file reads as other frames than its bytes");

  // The scratch file counts as settled at once: its pictures are left in it.
  platform::FileState::setSettleMs(0);
  static TMP3Object Full;
  Full.LoadFromFile(Path, false, true, false, false);
  buffer.seek(0);
  TID32Object WholeFromMemory;
  if (WholeFromMemory.HasID3Marker(buffer)) {
    buffer.seek(3);
    WholeFromMemory.LoadFromStream(buffer, Path);
  }
  WholeFromMemory.FileName = Full.ID3v2Tag->FileName;
  if (WholeFromMemory.HasTag && WholeFromMemory.GetTotalTagSize() > bytes.size()) WholeFromMemory.HasTag = false;
  if (Full.ID3v2Tag->HasTag && WholeFromMemory.HasTag && written(*Full.ID3v2Tag) != written(WholeFromMemory))
    fuzz::fault("quickload: the full load of the file writes other bytes than the tag loaded whole");
  return 0;
}
