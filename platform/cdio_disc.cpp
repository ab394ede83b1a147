#include "platform/cdio_disc.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include "platform/diagnostics.h"

#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::cdio_detail {

namespace {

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

// The driver a regular file is opened with: libcdio's own probing runs every parser on any
// file, so the kind is chosen here from what the file holds. DRIVER_UNKNOWN: no disc image.
driver_id_t ImageDriver(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return DRIVER_UNKNOWN;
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

}  // namespace

CdioDisc::CdioDisc(const QString& Device) {
  InstallLogHandler();
  const QByteArray Path = QFile::encodeName(Device);
  const QFileInfo Info(Device);
  AssertionFailed = false;
  if (!Device.isEmpty() && Info.isFile()) {
    // A file is a disc image or nothing: one that is not is never handed to the library.
    const driver_id_t Driver = ImageDriver(Device);
    if (Driver != DRIVER_UNKNOWN) {
      Handle = cdio_open(Path.constData(), Driver);
      // The cue and TOC parsers share the text: a sheet one refuses may be the other's.
      if (!Handle && Driver == DRIVER_BINCUE && !AssertionFailed) Handle = cdio_open(Path.constData(), DRIVER_CDRDAO);
    }
    if (Handle && !AssertionFailed) {
      First = cdio_get_first_track_num(Handle);
      Count = cdio_get_num_tracks(Handle);
    }
    if (!Handle || AssertionFailed || First == CDIO_INVALID_TRACK || Count == CDIO_INVALID_TRACK || Count == 0) {
      if (Handle) cdio_destroy(Handle);
      Handle = nullptr;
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
