/*
 * Moves whole ID3 tags between audio files and small files beside them. The export loads each
 * audio file, saves the tags it has under free names and keeps an ID3v2 file only if it passes the
 * same check the import uses. The import checks the chosen files row by row, hands rows without a
 * problem to the cache handler's commit and gathers the rest for one message after the loop.
 */
#include "explorer/StoredTagFiles.h"
#include "core/TextHelpers.h"

#include <QFile>
#include <QFileInfo>

#include "core/CacheHandler.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"

namespace {

constexpr qint64 kID3v1Size = 128;
constexpr qint64 kID3v2HeaderSize = 10;
// Bit of the header's flags byte that announces a footer, which the size field does not count.
constexpr quint8 kFooterFlag = 0x10;

// An existing stored file keeps its content: the new one gets a free name beside it.
QString freeName(const QString& Name) { return QFileInfo::exists(Name) ? MakeFreeExportName(Name) : Name; }

}  // namespace

// The base is the whole file name, extension included, and it grows with each attempt: after
// a.mp3.TG1(1).TG1 comes a.mp3.TG1(1)(1).TG1. The name is only tested here, not reserved, so it
// should be used at once.
QString MakeFreeExportName(const QString& Name) {
  if (!QFileInfo::exists(Name)) return Name;
  const QFileInfo Info(Name);
  const QString Folder = Name.left(Name.size() - Info.fileName().size());
  QString Base = Info.fileName();
  const QString Extension = Info.suffix().isEmpty() ? QString() : QStringLiteral(".") + Info.suffix();
  QString Candidate;
  do {
    Base += QStringLiteral("(1)");
    Candidate = Folder + Base + Extension;
  } while (QFileInfo::exists(Candidate));
  return Candidate;
}

QStringList ExportStoredTags(const QStringList& Files, const QString& DestFolder, bool ExportID3v1, bool ExportID3v2,
                             bool WriteID3v24, const TStoredTagProgress& Progress) {
  QStringList Written;
  TMP3Object File(WriteID3v24, false, false);
  for (int i = 0; i < Files.size(); ++i) {
    const QString Base = DestFolder + QFileInfo(Files[i]).fileName();
    // A file that does not load adds nothing to the result, yet its progress is still reported
    // below.
    if (File.LoadFromFile(Files[i], true, true, false, false)) {
      if (ExportID3v1 && File.HasID3v1Tag()) {
        const QString Name = freeName(Base + QStringLiteral(".TG1"));
        if (File.SaveID31(Name)) Written << Name;
      }
      if (ExportID3v2 && File.HasID3v2Tag()) {
        const QString Name = freeName(Base + QStringLiteral(".TG2"));
        // A tag with no frame left to write renders as nothing: an empty file is no stored
        // tag (the import would refuse it), so none is kept.
        if (File.SaveID32(Name)) {
          if (StoredID3v2Problem(Name).isEmpty())
            Written << Name;
          else
            QFile::remove(Name);
        }
      }
    }
    if (Progress) Progress(i, Files[i]);
  }
  return Written;
}

// The size is compared before the file is opened, so a file of the wrong length is turned down
// without reading it.
QString StoredID3v1Problem(const QString& FileName) {
  QFile File(FileName);
  if (!File.exists()) return QStringLiteral("the file does not exist");
  if (File.size() != kID3v1Size) return QStringLiteral("the file is not 128 bytes long");
  if (!File.open(QIODevice::ReadOnly)) return File.errorString();
  if (File.read(3) != "TAG") return QStringLiteral("the file does not begin with \"TAG\"");
  return {};
}

QString StoredID3v2Problem(const QString& FileName) {
  QFile File(FileName);
  if (!File.exists()) return QStringLiteral("the file does not exist");
  if (!File.open(QIODevice::ReadOnly)) return File.errorString();
  const QByteArray Header = File.read(kID3v2HeaderSize);
  if (Header.size() < kID3v2HeaderSize || !Header.startsWith("ID3"))
    return QStringLiteral("the file does not begin with an ID3v2 header");
  // The size is stored in four bytes of seven bits each, high byte first. Bytes 0, 0, 2, 1 give 2
  // * 128 + 1 = 257, and with the 10-byte header the file must be 267 bytes long. A byte with its
  // top bit set cannot belong to such a number.
  qint64 Size = 0;
  for (int i = 6; i < 10; ++i) {
    const quint8 Byte = quint8(Header[i]);
    if (Byte & 0x80) return QStringLiteral("the ID3v2 header holds no valid size");
    Size = (Size << 7) | Byte;
  }
  Size += kID3v2HeaderSize;
  // Only version 4 and later know the footer; in an older tag the same bit is ignored. With a
  // footer the example above becomes 277 bytes.
  if (quint8(Header[3]) >= 4 && (quint8(Header[5]) & kFooterFlag)) Size += kID3v2HeaderSize;
  if (Size != File.size()) return QStringLiteral("the tag's size does not match the file's size");
  return {};
}

QString BadStoredTagFilesText() { return QStringLiteral("These stored tags were not imported:"); }

std::vector<int> ImportStoredTags(const std::vector<TStoredTagImport>& Rows, TCacheHandler& Handler,
                                  const TStoredTagProgress& Progress) {
  std::vector<int> Committed;
  QStringList Bad;
  for (int i = 0; i < int(Rows.size()); ++i) {
    const TStoredTagImport& Row = Rows[size_t(i)];
    // Such a row is passed over without a progress call.
    if (Row.ID3v1File.isEmpty() && Row.ID3v2File.isEmpty()) continue;
    // Both files of a row are checked before deciding, so the message names every problem, and one
    // bad file also holds back the good one beside it.
    QStringList Problems;
    // An Ogg Vorbis stream must begin with its first page: an ID3 tag would break it.
    if (TMP3Object::FileKindOf(Row.FileName) == TMP3Object::KindOggVorbis)
      Problems << Row.FileName + QStringLiteral(": an Ogg Vorbis file holds no ID3 tags");
    if (!Row.ID3v1File.isEmpty())
      if (const QString Problem = StoredID3v1Problem(Row.ID3v1File); !Problem.isEmpty())
        Problems << Row.ID3v1File + QStringLiteral(": ") + Problem;
    if (!Row.ID3v2File.isEmpty())
      if (const QString Problem = StoredID3v2Problem(Row.ID3v2File); !Problem.isEmpty())
        Problems << Row.ID3v2File + QStringLiteral(": ") + Problem;
    if (!Problems.isEmpty()) {
      Bad << Problems;
    } else if (Handler.Commit(Row.FileName, Row.ID3v2File, Row.ID3v1File) == CommitDone) {
      Committed.push_back(i);
    }
    if (Progress) Progress(i, Row.FileName);
  }
  if (!Bad.isEmpty())
    platform::dialogs().MessageDlg(BadStoredTagFilesText() + QStringLiteral("\r\r") + ListedForMessage(Bad),
                                   platform::MsgType::Warning, platform::OK);
  return Committed;
}
