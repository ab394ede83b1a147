#include "platform/cdio_disc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <vector>

#include "platform/diagnostics.h"
#include "platform/private_folder.h"
#include "platform/xdg_folders.h"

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

// libcdio's NRG parser trusts the footer and the chunk lengths it reads (a 4-byte file or a
// chunk longer than the footer area makes it fail an assertion and read past its buffer):
// the image is checked here first. The footer ("NERO" with a 32-bit offset, or "NER5" with
// a 64-bit one) points at most 4096 bytes before the end to a chain of chunks (4-letter
// name, 32-bit length) that must end with "END!" inside that area; a CD-TEXT chunk must hold
// packs that decode.
bool IsNrgImage(QFile& File) {
  const qint64 Size = File.size();
  if (Size < 16 || !File.seek(Size - 12)) return false;
  const QByteArray Tail = File.read(12);
  if (Tail.size() != 12) return false;
  qint64 Footer = 0;
  quint64 Offset = 0;
  if (Tail.mid(0, 4) == "NER5") {
    Footer = 12;
    Offset = BigEndian(Tail, 4, 8);
  } else if (Tail.mid(4, 4) == "NERO") {
    Footer = 8;
    Offset = BigEndian(Tail, 8, 4);
  } else {
    return false;
  }
  if (Offset >= quint64(Size - Footer) || quint64(Size) - Offset > 4096) return false;
  if (!File.seek(qint64(Offset))) return false;
  const QByteArray Area = File.read(Size - Footer - qint64(Offset));
  // The table chunks hold whole entries of a fixed size.
  const struct {
    const char* Name;
    quint64 Entry;
  } Tables[] = {{"CUES", 8}, {"CUEX", 8}, {"ETNF", 20}, {"ETN2", 32}, {"SINF", 4}, {"MTYP", 4}};
  for (qsizetype At = 0; At + 8 <= Area.size();) {
    const QByteArray Name = Area.mid(At, 4);
    const quint64 Length = BigEndian(Area, At + 4, 4);
    if (Name == "END!") return true;
    for (const char C : Name)
      if (!((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))) return false;
    if (Length > quint64(Area.size() - At - 8)) return false;
    for (const auto& T : Tables)
      if (Name == T.Name && (Length == 0 || Length % T.Entry != 0)) return false;
    if (Name == "CDTX" && !CdTextDecodes(Area.mid(At + 8, qsizetype(Length)))) return false;
    At += 8 + qsizetype(Length);
  }
  return false;
}

// The driver the open regular file `Handle` is opened with: libcdio's own probing runs every
// parser on any file, so the kind is chosen here from what the file holds. DRIVER_UNKNOWN:
// no disc image.
driver_id_t ImageDriver(int Handle) {
  QFile File;
  if (!File.open(Handle, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return DRIVER_UNKNOWN;
  if (IsNrgImage(File)) return DRIVER_NRG;
  if (!File.seek(0)) return DRIVER_UNKNOWN;
  // A cue sheet or a TOC file is text: no NUL in its first bytes.
  const QByteArray Head = File.read(64 * 1024);
  if (Head.isEmpty() || Head.contains('\0')) return DRIVER_UNKNOWN;
  const QByteArray Upper = Head.toUpper();
  if (Upper.contains("FILE") && Upper.contains("TRACK")) return DRIVER_BINCUE;
  if (Upper.contains("TRACK")) return DRIVER_CDRDAO;
  return DRIVER_UNKNOWN;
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
// pipe put in its place); -1 otherwise.
int OpenRegularFile(const QString& Path) {
  const int Handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Handle < 0) return -1;
  struct stat Status {};
  if (::fstat(Handle, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    ::close(Handle);
    return -1;
  }
  return Handle;
}

}  // namespace

// The image as the CD library is given it: the files that were checked, held open, and
// shown to the library under their own names in a private folder, as links to the open
// files themselves (/proc/self/fd/N), never to their names in the user's folder. So a file
// renamed over the image after its check is never read: the library reads the bytes that
// were checked. The library's rules for names (the kinds' endings, the cue sheet's data
// file) meet the same names as before.
struct CdioDisc::HeldImage {
  QTemporaryDir Folder;
  std::vector<int> Handles;

  explicit HeldImage(const QString& Template) : Folder(Template) {}
  ~HeldImage() {
    for (int Handle : Handles) ::close(Handle);
  }
  // Shows the open file `Handle` as `Name` in the folder; the image holds it from here on.
  QString Show(const QString& Name, int Handle) {
    Handles.push_back(Handle);
    const QString Link = Folder.filePath(Name);
    const QByteArray Target = "/proc/self/fd/" + QByteArray::number(Handle);
    if (::symlink(Target.constData(), QFile::encodeName(Link).constData()) != 0) return {};
    return Link;
  }
};

namespace {

// A private folder for a held image: in the program's own temporary folder, else in the
// system's.
QString HeldImageTemplate() {
  const QString Own = defaultTemporaryFolder();
  if (makePrivateFolder(Own)) return Own + QStringLiteral("cdimage-XXXXXX");
  return QDir::tempPath() + QStringLiteral("/vt2-cdimage-XXXXXX");
}

}  // namespace

void setDiscImageCheckedHook(std::function<void(const QString&)> Hook) { CheckedHook() = std::move(Hook); }

CdioDisc::CdioDisc(const QString& Device) {
  InstallLogHandler();
  const QByteArray Path = QFile::encodeName(Device);
  const QFileInfo Info(Device);
  AssertionFailed = false;
  if (!Device.isEmpty() && Info.isFile()) {
    // A file is a disc image or nothing: one that is not is never handed to the library.
    OpenImage(Device, Info.fileName());
    if (!Handle || AssertionFailed || First == CDIO_INVALID_TRACK || Count == CDIO_INVALID_TRACK || Count == 0) {
      if (Handle) cdio_destroy(Handle);
      Handle = nullptr;
      Held.reset();
      First = 0;
      Count = 0;
      Error = QStringLiteral("%1 is not a disc image.").arg(Device);
    }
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

void CdioDisc::OpenImage(const QString& Path, const QString& Name) {
  const int Image = OpenRegularFile(Path);
  if (Image < 0) return;
  Held = std::make_unique<HeldImage>(HeldImageTemplate());
  const QString Shown = Held->Show(Name, Image);
  const driver_id_t Driver = ImageDriver(Image);
  if (Driver == DRIVER_UNKNOWN || Shown.isEmpty()) return;
  if (Driver == DRIVER_BINCUE) {
    const QString Data = CueDataFileName(Name);
    const int DataFile = Data.isEmpty() ? -1 : OpenRegularFile(QFileInfo(Path).dir().filePath(Data));
    if (DataFile >= 0) Held->Show(Data, DataFile);
  }
  if (CheckedHook()) CheckedHook()(Path);
  const QByteArray Link = QFile::encodeName(Shown);
  Handle = cdio_open(Link.constData(), Driver);
  // The cue and TOC parsers share the text: a sheet one refuses may be the other's.
  if (!Handle && Driver == DRIVER_BINCUE && !AssertionFailed) Handle = cdio_open(Link.constData(), DRIVER_CDRDAO);
  if (Handle && !AssertionFailed) {
    First = cdio_get_first_track_num(Handle);
    Count = cdio_get_num_tracks(Handle);
  }
}

CdioDisc::~CdioDisc() {
  if (Handle) cdio_destroy(Handle);
}

bool DriveHasDisc(const QString& Device) {
  if (Device.isEmpty()) return false;
  const int Fd = ::open(QFile::encodeName(Device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  const int Status = ::ioctl(Fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  ::close(Fd);
  if (Status >= 0) return Status == CDS_DISC_OK;
  // Not a drive: a CD image counts when it has a table of contents.
  return QFileInfo(Device).isFile() && CdioDisc(Device).isOpen();
}

}  // namespace platform::cdio_detail
