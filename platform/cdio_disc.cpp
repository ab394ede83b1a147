#include "platform/cdio_disc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QtGlobal>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/cd_image_sheet.h"
#include "platform/diagnostics.h"
#include "platform/held_cd_image.h"

#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::cdio_detail {

namespace {

std::function<void(const QString&)>& CheckedHook() {
  static std::function<void(const QString&)> Hook;
  return Hook;
}

// libcdio's own log handler ends the process on a failed assertion, which a damaged image is
// enough for. Here every message goes to the diagnostics only, and an assertion marks the
// disc being opened as no disc image.
thread_local bool AssertionFailed = false;

void LogHandler(cdio_log_level_t Level, const char* Message) {
  if (Level == CDIO_LOG_ASSERT) AssertionFailed = true;
  if (Level >= CDIO_LOG_WARN) qCDebug(lcDiagnostics, "libcdio: %s", Message);
}

void InstallLogHandler() {
  static const bool Installed = [] {
    cdio_log_set_handler(LogHandler);
    return true;
  }();
  (void)Installed;
}

quint64 BigEndian(const QByteArray& Bytes, qsizetype At, int Size) {
  quint64 Value = 0;
  for (int i = 0; i < Size; ++i) Value = (Value << 8) | quint8(Bytes.at(At + i));
  return Value;
}

// The CD-TEXT packs of a "CDTX" chunk, decoded by the library's own decoder: the NRG parser
// frees the decoded text twice when the decoder refuses the packs (no size information,
// double-byte characters, a field too long, an empty chunk), so such a chunk is not let
// through to it.
bool CdTextDecodes(const QByteArray& Packs) {
  constexpr qsizetype PackSize = 18;
  if (Packs.isEmpty() || Packs.size() % PackSize != 0) return false;
  cdtext_t* Text = cdtext_init();
  if (!Text) return false;
  QByteArray Copy = Packs;  // the decoder takes writable bytes
  const bool Decoded = cdtext_data_init(Text, reinterpret_cast<uint8_t*>(Copy.data()), size_t(Copy.size())) == 0;
  cdtext_destroy(Text);
  return Decoded;
}

// Reads are capped: a cue sheet or a TOC file is text of some kilobytes, and a larger file is
// none.
constexpr qint64 kMaxSheetBytes = 256 * 1024;
// The CD library reads its files through stdio buffers of 128 KiB.
constexpr qint64 kLibraryBufferBytes = 128 * 1024;

// Up to Length bytes of the open file from At; fewer where it ends.
QByteArray ReadAt(int Handle, qint64 At, qint64 Length) {
  QByteArray Bytes(qsizetype(qMax<qint64>(0, Length)), Qt::Uninitialized);
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Got = ::pread(Handle, Bytes.data() + Done, size_t(Bytes.size() - Done), off_t(At + Done));
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    Done += Got;
  }
  Bytes.truncate(Done);
  return Bytes;
}

// libcdio's NRG parser trusts the footer and the chunk lengths it reads (a 4-byte file or a
// chunk longer than the footer area makes it fail an assertion and read past its buffer):
// the image is checked here first. The footer ("NERO" with a 32-bit offset, or "NER5" with
// a 64-bit one) points at most 4096 bytes before the end to a chain of chunks (4-letter
// name, 32-bit length) that must end with "END!" inside that area; a CD-TEXT chunk must hold
// packs that decode. The trailer (the chunks and the footer, all the library parses of the
// image) at its offset; none when the image is no NRG image.
std::optional<HeldCdImage::Extent> NrgTrailer(int Handle, qint64 Size) {
  if (Size < 16) return std::nullopt;
  // Read once: what is checked is what the library is given.
  const qint64 Span = qMin<qint64>(Size, 4096 + 12);
  const QByteArray Tail = ReadAt(Handle, Size - Span, Span);
  if (Tail.size() != Span) return std::nullopt;
  qint64 Footer = 0;
  quint64 Offset = 0;
  if (Tail.mid(Span - 12, 4) == "NER5") {
    Footer = 12;
    Offset = BigEndian(Tail, Span - 8, 8);
  } else if (Tail.mid(Span - 8, 4) == "NERO") {
    Footer = 8;
    Offset = BigEndian(Tail, Span - 4, 4);
  } else {
    return std::nullopt;
  }
  if (Offset >= quint64(Size - Footer) || quint64(Size) - Offset > 4096) return std::nullopt;
  const QByteArray Trailer = Tail.mid(qsizetype(qint64(Offset) - (Size - Span)));
  const QByteArray Area = Trailer.chopped(Footer);
  // The table chunks hold whole entries of a fixed size.
  const struct {
    const char* Name;
    quint64 Entry;
  } Tables[] = {{"CUES", 8}, {"CUEX", 8}, {"ETNF", 20}, {"ETN2", 32}, {"SINF", 4}, {"MTYP", 4}};
  for (qsizetype At = 0; At + 8 <= Area.size();) {
    const QByteArray Name = Area.mid(At, 4);
    const quint64 Length = BigEndian(Area, At + 4, 4);
    if (Name == "END!") return HeldCdImage::Extent{qint64(Offset), Trailer};
    for (const char C : Name)
      if (!((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))) return std::nullopt;
    if (Length > quint64(Area.size() - At - 8)) return std::nullopt;
    for (const auto& T : Tables)
      if (Name == T.Name && (Length == 0 || Length % T.Entry != 0)) return std::nullopt;
    if (Name == "CDTX" && !CdTextDecodes(Area.mid(At + 8, qsizetype(Length)))) return std::nullopt;
    At += 8 + qsizetype(Length);
  }
  return std::nullopt;
}

// Whether the library takes `Name` for a file of the kind `Ending` ("cue", "toc"): it ends
// with it in small or capital letters, after at least one other character.
bool HasEnding(const QString& Name, const char* Ending) {
  const QString Small = QString::fromLatin1(Ending);
  return Name.size() > Small.size() && (Name.endsWith(Small) || Name.endsWith(Small.toUpper()));
}

// The data file the library reads beside a cue sheet: the sheet's name with its "cue" (or
// "CUE") ending made "bin" ("BIN"), whatever the sheet's FILE line says. Empty when the name
// has neither ending: the library then takes the file for no cue sheet.
QString CueDataFileName(const QString& SheetName) {
  if (SheetName.endsWith(QStringLiteral("cue"))) return SheetName.chopped(3) + QStringLiteral("bin");
  if (SheetName.endsWith(QStringLiteral("CUE"))) return SheetName.chopped(3) + QStringLiteral("BIN");
  return {};
}

// Opens a file for reading only if it is a regular file, without waiting on anything else (a
// pipe put in its place); -1 otherwise, with NotRegular telling whether something else is
// there.
int OpenRegularFile(const QString& Path, bool* NotRegular = nullptr) {
  const QByteArray Name = QFile::encodeName(Path);
  struct stat Status {};
  const int Handle = ::open(Name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const bool Regular = Handle >= 0 ? ::fstat(Handle, &Status) == 0 && S_ISREG(Status.st_mode) : false;
  if (NotRegular)
    *NotRegular = Handle >= 0 ? !Regular : ::stat(Name.constData(), &Status) == 0 && !S_ISREG(Status.st_mode);
  if (Handle >= 0 && !Regular) {
    ::close(Handle);
    return -1;
  }
  return Handle;
}

// A data file an image names, opened when it is a regular file; -1 with Error saying why not.
int OpenDataFile(const QString& Image, const QString& Data, QString& Error) {
  bool NotRegular = false;
  const int Handle = OpenRegularFile(Data, &NotRegular);
  if (Handle < 0)
    Error = NotRegular ? QStringLiteral("%1 is not a disc image: its data file %2 is not a regular file.").arg(Image, Data)
                       : QStringLiteral("%1 is not a disc image: its data file %2 cannot be opened.").arg(Image, Data);
  return Handle;
}

qint64 FileSize(int Handle) {
  struct stat Status {};
  return ::fstat(Handle, &Status) == 0 ? qint64(Status.st_size) : -1;
}

}  // namespace

void setDiscImageCheckedHook(std::function<void(const QString&)> Hook) { CheckedHook() = std::move(Hook); }

CdioDisc::CdioDisc(const QString& Device, DiscUse Use) {
  InstallLogHandler();
  const QByteArray Path = QFile::encodeName(Device);
  AssertionFailed = false;
  struct stat Status {};
  const bool Exists = !Device.isEmpty() && ::stat(Path.constData(), &Status) == 0;
  if (Exists && S_ISREG(Status.st_mode)) {
    // A file is a disc image or nothing: one that is not is never handed to the library.
    OpenImage(Device, Use);
    const bool Opened =
        Handle && !AssertionFailed && First != CDIO_INVALID_TRACK && Count != CDIO_INVALID_TRACK && Count != 0;
    if (!Opened) {
      if (Handle) cdio_destroy(Handle);
      Handle = nullptr;
      First = 0;
      Count = 0;
      if (Error.isEmpty()) Error = QStringLiteral("%1 is not a disc image.").arg(Device);
    }
    if (Held) {
      if (Opened && Use == DiscUse::Samples) Held->ReadLiveFiles();
      Held->SettleLibraryDescriptors(Opened);
      if (!Opened) Held.reset();
    }
    return;
  }
  if (Exists && (S_ISFIFO(Status.st_mode) || S_ISSOCK(Status.st_mode) || S_ISCHR(Status.st_mode))) {
    // Nothing the library could read a disc from, and a pipe would keep it waiting.
    Error = QStringLiteral("%1 is neither a CD drive nor a disc image.").arg(Device);
    return;
  }
  // Anything else is a drive: the system's device driver, never the image parsers.
  Handle = cdio_open(Device.isEmpty() ? nullptr : Path.constData(), DRIVER_DEVICE);
  if (!Handle) {
    Error = Device.isEmpty() ? QStringLiteral("No CD drive could be opened")
                             : QStringLiteral("The CD drive %1 could not be opened").arg(Device);
    return;
  }
  First = cdio_get_first_track_num(Handle);
  Count = cdio_get_num_tracks(Handle);
  if (First == CDIO_INVALID_TRACK || Count == CDIO_INVALID_TRACK || Count == 0) {
    Error = QStringLiteral("The disc has no readable table of contents");
    Count = 0;
  }
}

void CdioDisc::OpenImage(const QString& Path, DiscUse Use) {
  const int Image = OpenRegularFile(Path);
  if (Image < 0) return;
  Held = std::make_unique<HeldCdImage>();
  if (!Held->isValid()) {
    ::close(Image);
    return;
  }
  QString Shown;
  const driver_id_t Driver = HoldImage(Image, Path, Use, Shown);
  if (Driver == DRIVER_UNKNOWN || Shown.isEmpty()) return;
  if (CheckedHook()) CheckedHook()(Path);
  Handle = cdio_open(QFile::encodeName(Shown).constData(), Driver);
  if (Handle && !AssertionFailed) {
    First = cdio_get_first_track_num(Handle);
    Count = cdio_get_num_tracks(Handle);
  }
}

driver_id_t CdioDisc::HoldImage(int Image, const QString& Path, DiscUse Use, QString& Shown) {
  const QString Name = QFileInfo(Path).fileName();
  const qint64 Size = FileSize(Image);
  // libcdio's own probing runs every parser on any file, so the kind is chosen here from
  // what the file holds.
  if (const auto Trailer = Size >= 0 ? NrgTrailer(Image, Size) : std::nullopt) {
    std::vector<HeldCdImage::Extent> Extents{*Trailer};
    int Live = -1;
    if (Use == DiscUse::Samples) {
      // The library's buffer keeps what its parse read around the trailer, and serves later
      // reads of the last samples from it: those samples are in the copy too.
      const qint64 From = qMax<qint64>(0, Trailer->At - 2 * kLibraryBufferBytes);
      Extents.push_back({From, ReadAt(Image, From, Trailer->At - From)});
      Live = Image;
    } else {
      ::close(Image);
    }
    Shown = Held->Show(Name, Held->Copy(Size, Extents, Live));
    return DRIVER_NRG;
  }
  const QByteArray Text = Size > 0 && Size <= kMaxSheetBytes ? ReadAt(Image, 0, Size) : QByteArray();
  ::close(Image);
  // A cue sheet or a TOC file is text, named as the library wants it.
  if (Text.isEmpty() || Text.size() != Size || Text.contains('\0')) return DRIVER_UNKNOWN;
  const QByteArray Upper = Text.toUpper();
  if (HasEnding(Name, "cue") && Upper.contains("FILE") && Upper.contains("TRACK"))
    return HoldCueSheet(Text, Path, Use, Shown);
  if (HasEnding(Name, "toc") && Upper.contains("TRACK")) return HoldTocSheet(Text, Path, Use, Shown);
  return DRIVER_UNKNOWN;
}

driver_id_t CdioDisc::HoldCueSheet(const QByteArray& Text, const QString& Path, DiscUse Use, QString& Shown) {
  const QString Name = QFileInfo(Path).fileName();
  const QString Folder = QFileInfo(Path).path();
  // A CD-TEXT file the sheet names would be opened and decoded unchecked: not read.
  const CueSheet Sheet = ReadCueSheet(Text);
  if (Sheet.Tracks > kMaxDiscTracks || Sheet.NamesCdTextFile) return DRIVER_UNKNOWN;
  const QString DataName = CueDataFileName(Name);
  const int Data = OpenDataFile(Path, QDir(Folder).filePath(DataName), Error);
  if (Data < 0) return DRIVER_UNKNOWN;
  const qint64 DataSize = FileSize(Data);
  if (Use != DiscUse::Samples) ::close(Data);
  if (Held->Show(DataName, Held->Copy(DataSize, {}, Use == DiscUse::Samples ? Data : -1)).isEmpty())
    return DRIVER_UNKNOWN;
  Shown = Held->Show(Name, Held->Copy(Text.size(), {{0, Text}}));
  return DRIVER_BINCUE;
}

driver_id_t CdioDisc::HoldTocSheet(const QByteArray& Text, const QString& Path, DiscUse Use, QString& Shown) {
  const QString Name = QFileInfo(Path).fileName();
  const QString Folder = QFileInfo(Path).path();
  const TocSheet Sheet = ReadTocSheet(Text);
  if (Sheet.Tracks > kMaxDiscTracks) return DRIVER_UNKNOWN;
  // Each data file once, as the sheet's folder finds it, shown to the library by the path
  // of its copy in place of its name.
  QHash<QString, QPair<QByteArray, qint64>> Copies;
  QList<QByteArray> Names;
  for (const TocDataFile& File : Sheet.Files) {
    const QString Data = QDir(Folder).absoluteFilePath(QFile::decodeName(File.Name));
    if (!Copies.contains(Data)) {
      if (Copies.size() >= kMaxDiscTracks) return DRIVER_UNKNOWN;
      const int Handle = OpenDataFile(Path, Data, Error);
      if (Handle < 0) return DRIVER_UNKNOWN;
      const qint64 DataSize = FileSize(Handle);
      if (Use != DiscUse::Samples) ::close(Handle);
      const QString Copy = Held->Copy(DataSize, {}, Use == DiscUse::Samples ? Handle : -1);
      if (Copy.isEmpty()) return DRIVER_UNKNOWN;
      Copies.insert(Data, {QFile::encodeName(Copy), DataSize});
    }
    if (Copies.value(Data).second < File.NeededBytes) {
      Error = QStringLiteral("%1 is not a disc image: its data file %2 is shorter than its tracks.").arg(Path, Data);
      return DRIVER_UNKNOWN;
    }
    Names << Copies.value(Data).first;
  }
  const QByteArray Written = WriteTocSheet(Sheet, Names);
  if (Written.isEmpty()) return DRIVER_UNKNOWN;
  Shown = Held->Show(Name, Held->Copy(Written.size(), {{0, Written}}));
  return DRIVER_CDRDAO;
}

CdioDisc::~CdioDisc() {
  if (Handle) cdio_destroy(Handle);
}

bool DriveHasDisc(const QString& Device) {
  if (Device.isEmpty()) return false;
  const QByteArray Path = QFile::encodeName(Device);
  struct stat Kind {};
  if (::stat(Path.constData(), &Kind) != 0) return false;
  // A CD image counts when it has a table of contents.
  if (S_ISREG(Kind.st_mode)) return CdioDisc(Device).isOpen();
  if (!S_ISBLK(Kind.st_mode)) return false;
  const int Fd = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) return false;
  const int Status = ::ioctl(Fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  ::close(Fd);
  return Status == CDS_DISC_OK;
}

}  // namespace platform::cdio_detail
