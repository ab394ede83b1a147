/*
 * Builds an ISO image stream from files and folders and has a drive write it while the caller
 * polls. Burn::Start hands the DiscImage to Drive::Write, which ties its stream to a libburn
 * track; from then on the library pulls data in the background, and libisofs produces it as it is
 * read. The image must therefore outlive the write, and the drive must be idle before it is
 * released. Errors travel as text through the Error parameters until the write has started, and
 * through BurnStatus afterwards.
 */
#include "platform/burner.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <QFileInfo>
#include <QSet>
#include <chrono>
#include <mutex>
#include <thread>

// libburn declares its C interface inside a C++ namespace; libisofs speaks of the same
// stream structure at global scope.
using namespace burn;

namespace platform::burner {

namespace {

// Only the type's name changes: both names stand for the same C structure, and ownership stays
// where it was.
burn::burn_source* asBurnSource(::burn_source* Source) { return reinterpret_cast<burn::burn_source*>(Source); }

constexpr int KBpsPerSpeedFactor = 176;
// The user data of one Mode 1 sector, matching the BURN_MODE1 track that Write defines.
constexpr qint64 SectorBytes = 2048;

// Both libraries are set up once per process. Their messages are queued, never printed:
// the failures reach the user through the burn's error text.
void initLibraries() {
  // Scan, Grab and Build each come through here first, so any of them may be the first call; a
  // concurrent caller waits until the setup is complete.
  static std::once_flag once;
  std::call_once(once, [] {
    iso_init_with_flag(0);
    iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
    // libisofs queues nothing, as its failures are told by return codes (see isoError). libburn
    // below queues everything, which is what lastBurnFailure reads.
    iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"), const_cast<char*>("libisofs : "));
    burn_initialize();
    burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"), const_cast<char*>("libburn : "));
  });
}

// The queued libburn messages of FAILURE and above, the last one first-hand.
QString lastBurnFailure() {
  QString Text;
  char Message[BURN_MSGS_MESSAGE_LEN];
  char Severity[80];
  int Code = 0, Priority = 0, OsErrno = 0;
  // Each call takes the oldest matching message off the queue, so the loop empties it and Text
  // keeps the newest. A second call returns an empty string unless something failed in between.
  while (burn_msgs_obtain(const_cast<char*>("FAILURE"), &Code, Message, &OsErrno, Severity) > 0) {
    (void)Priority;
    Text = QString::fromLocal8Bit(Message);
  }
  return Text;
}

QByteArray encoded(const QString& Text) { return Text.toUtf8(); }

// The leaf name under which an item goes into a folder of the image: its own name, or
// "name (n).ext" when that is taken. A folder's name keeps any dots whole.
QString freeName(const QString& Name, bool IsFolder, QSet<QString>& Taken) {
  if (!Taken.contains(Name)) {
    Taken.insert(Name);
    return Name;
  }
  // A dot at position 0 starts a hidden file's name, not an extension: a second ".profile" becomes
  // ".profile (2)". A second "a.txt" becomes "a (2).txt", and a second folder "v1.2" becomes "v1.2
  // (2)".
  const int Dot = IsFolder ? -1 : static_cast<int>(Name.lastIndexOf(QLatin1Char('.')));
  const QString Stem = Dot > 0 ? Name.left(Dot) : Name;
  const QString Extension = Dot > 0 ? Name.mid(Dot) : QString();
  for (int Number = 2;; ++Number) {
    const QString Candidate = QStringLiteral("%1 (%2)%3").arg(Stem).arg(Number).arg(Extension);
    if (!Taken.contains(Candidate)) {
      Taken.insert(Candidate);
      return Candidate;
    }
  }
}

QString isoError(const char* What, const QString& Path, int Code) {
  return QStringLiteral("%1 \"%2\" (error %3)").arg(QLatin1String(What), Path).arg(Code);
}

// libburn's drive, grabbed for one write.
class LibburnDrive final : public Drive {
 public:
  // Takes over Infos, which Release frees; drive_ points into what that list describes and is not
  // freed on its own.
  LibburnDrive(burn_drive_info* Infos, QString Device) : infos_(Infos), drive_(Infos[0].drive), device_(std::move(Device)) {}
  ~LibburnDrive() override { Release(false); }

  qint64 FreeBytes() override {
    // A full disc or an empty drive gives -1, which Burn::Start turns into a refusal.
    const burn_disc_status Status = burn_disc_get_status(drive_);
    if (Status != BURN_DISC_BLANK && Status != BURN_DISC_APPENDABLE) return -1;
    burn_write_opts* Options = burn_write_opts_new(drive_);
    const off_t Free = burn_disc_available_space(drive_, Options);
    burn_write_opts_free(Options);
    return static_cast<qint64>(Free);
  }

  bool Write(DiscImage& Image, const WriteSettings& Settings, QString& Error) override {
    // Options and disc are members because burn_disc_write returns while the write is still
    // running; Release frees them, also after a failed Write.
    options_ = burn_write_opts_new(drive_);
    burn_write_opts_set_perform_opc(options_, 0);
    burn_write_opts_set_underrun_proof(options_, 1);
    burn_write_opts_set_simulate(options_, Settings.Simulate ? 1 : 0);
    // A file written through a pseudo-drive holds one session only.
    burn_write_opts_set_multi(options_, Settings.Multi && !IsImageFileDevice(device_) ? 1 : 0);
    // The first number is the read speed, left at the maximum; the second is the write speed.
    burn_drive_set_speed(drive_, 0, Settings.SpeedKBps);

    disc_ = burn_disc_create();
    burn_session* Session = burn_session_create();
    burn_disc_add_session(disc_, Session, BURN_POS_END);
    burn_track* Track = burn_track_create();
    // The 1 asks for padding, so that a last sector the source does not fill is completed with
    // zeros.
    burn_track_define_data(Track, 0, 0, 1, BURN_MODE1);
    if (burn_track_set_source(Track, asBurnSource(Image.Source())) != BURN_SOURCE_OK) {
      Error = QStringLiteral("The disc image cannot be read.");
      burn_track_free(Track);
      burn_session_free(Session);
      return false;
    }
    burn_session_add_track(Session, Track, BURN_POS_END);
    // The session and the disc hold references of their own, so these calls drop only the local
    // ones; the whole tree goes with burn_disc_free in Release.
    burn_track_free(Track);
    burn_session_free(Session);

    char Reasons[BURN_REASONS_LEN] = {};
    // Picks a write type that suits the medium and the options and stores it in options_, so it
    // must follow all the settings above.
    if (burn_write_opts_auto_write_type(options_, disc_, Reasons, 0) == BURN_WRITE_NONE) {
      Error = QStringLiteral("The drive cannot write this disc: %1").arg(QString::fromLocal8Bit(Reasons).trimmed());
      return false;
    }
    burn_disc_write(options_, disc_);
    // burn_disc_write returns no result, so its failures show up in Status. The flag lets Status
    // tell a drive that is idle after the write from one that has not begun.
    started_ = true;
    return true;
  }

  BurnStatus Status() override {
    BurnStatus Result;
    burn_progress Progress{};
    const burn_drive_status State = burn_drive_get_status(drive_, &Progress);
    // Widened before multiplying, so that large discs do not overflow an int: sector 1,500,000
    // gives 3,072,000,000 bytes.
    Result.BytesWritten = static_cast<qint64>(Progress.sector) * SectorBytes;
    Result.BufferCapacity = Progress.buffer_capacity;
    Result.BufferUsed = static_cast<qint64>(Progress.buffer_capacity) - Progress.buffer_available;
    if (State == BURN_DRIVE_CLOSING_TRACK || State == BURN_DRIVE_CLOSING_SESSION)
      Result.State = BurnState::Closing;
    else if (State == BURN_DRIVE_IDLE && started_) {
      if (burn_drive_wrote_well(drive_)) {
        Result.State = BurnState::Done;
      } else {
        Result.State = BurnState::Failed;
        Result.Error = lastBurnFailure();
        if (Result.Error.isEmpty()) Result.Error = QStringLiteral("The drive reported a failed write.");
      }
    }
    // Every other drive state, including idle before the start, keeps the default Writing.
    return Result;
  }

  void Cancel() override { burn_drive_cancel(drive_); }

  void Release(bool Eject) override {
    // infos_ doubles as the mark of a held drive. Burn releases explicitly and then destroys the
    // object, whose destructor calls Release again; that second call ends here.
    if (!infos_) return;
    if (disc_) burn_disc_free(disc_);
    if (options_) burn_write_opts_free(options_);
    disc_ = nullptr;
    options_ = nullptr;
    burn_drive_release(drive_, Eject ? 1 : 0);
    burn_drive_info_free(infos_);
    infos_ = nullptr;
  }

 private:
  burn_drive_info* infos_;
  burn_drive* drive_;
  QString device_;
  burn_write_opts* options_ = nullptr;
  burn_disc* disc_ = nullptr;
  bool started_ = false;
};

class LibburnDrives final : public DriveSource {
 public:
  QList<DriveInfo> Scan() override {
    initLibraries();
    QList<DriveInfo> Found;
    burn_drive_info* Infos = nullptr;
    unsigned int Count = 0;
    // The scan runs in the background and returns 0 until it is over, so this loop blocks the
    // caller for its whole duration.
    while (!burn_drive_scan(&Infos, &Count)) {
    }
    for (unsigned int Index = 0; Index < Count; ++Index) {
      char Address[BURN_DRIVE_ADR_LEN] = {};
      if (burn_drive_get_adr(&Infos[Index], Address) <= 0) continue;
      DriveInfo Info;
      Info.Device = QString::fromLocal8Bit(Address);
      Info.Name = QStringLiteral("%1 %2")
                      .arg(QString::fromLatin1(Infos[Index].vendor).trimmed(),
                           QString::fromLatin1(Infos[Index].product).trimmed());
      Info.CanWrite = Infos[Index].write_cdr || Infos[Index].write_cdrw || Infos[Index].write_dvdr ||
                      IsImageFileDevice(Info.Device);
      Found << Info;
      // The scan opened the drive; let go of it until a write grabs it by its address.
      burn_drive_info_forget(&Infos[Index], 1);
    }
    // Forgetting the entries lets go of the drives; the array itself still has to be freed.
    if (Infos) burn_drive_info_free(Infos);
    return Found;
  }

  std::unique_ptr<Drive> Grab(const QString& Device, QString& Error) override {
    initLibraries();
    burn_drive_info* Infos = nullptr;
    QByteArray Address = Device.toLocal8Bit();
    // The 1 asks the drive to load its medium, for instance by pulling in an open tray.
    if (burn_drive_scan_and_grab(&Infos, Address.data(), 1) <= 0 || !Infos) {
      Error = QStringLiteral("The drive \"%1\" cannot be opened. %2").arg(Device, lastBurnFailure()).trimmed();
      return nullptr;
    }
    return std::make_unique<LibburnDrive>(Infos, Device);
  }
};

LibburnDrives& libburnDrives() {
  static LibburnDrives Instance;
  return Instance;
}

DriveSource* installed = nullptr;

}  // namespace

bool IsImageFileDevice(const QString& Device) { return Device.startsWith(QLatin1String("stdio:")); }

// Factor 8 gives 1408; zero and negative factors give 0.
int WriteSpeedKBps(int Factor) { return Factor > 0 ? Factor * KBpsPerSpeedFactor : 0; }

std::unique_ptr<DiscImage> DiscImage::Build(const QStringList& Items, ImageLayout Layout, const QString& VolumeName,
                                            QString& Error) {
  initLibraries();
  // The constructor is private, out of reach of make_unique. From here on, an early return lets
  // the destructor free whatever has been made.
  std::unique_ptr<DiscImage> Result(new DiscImage);
  IsoImage* Image = nullptr;
  const QByteArray Volume = encoded(VolumeName);
  if (iso_image_new(Volume.constData(), &Image) < 0) {
    Error = QStringLiteral("The disc image cannot be created.");
    return nullptr;
  }
  Result->image_ = Image;
  // Symbolic links met in the trees are stored as links instead of being replaced by their
  // targets.
  iso_tree_set_follow_symlinks(Image, 0);
  IsoDir* Root = iso_image_get_root(Image);
  QSet<QString> Taken;
  for (const QString& Item : Items) {
    const QFileInfo Info(Item);
    const QByteArray Path = encoded(Info.absoluteFilePath());
    const bool IsFolder = Layout == ImageLayout::Folders && Info.isDir();
    const QByteArray Name = encoded(freeName(Info.fileName(), IsFolder, Taken));
    int Code = 0;
    if (IsFolder) {
      IsoDir* Folder = nullptr;
      Code = iso_tree_add_new_dir(Root, Name.constData(), &Folder);
      // Adds the contents of the folder on disk, not the folder itself, which is why the directory
      // is made first, under its possibly numbered name.
      if (Code >= 0) Code = iso_tree_add_dir_rec(Image, Folder, Path.constData());
    } else {
      Code = iso_tree_add_new_node(Image, Root, Name.constData(), Path.constData(), nullptr);
    }
    // The first item that fails gives up the whole image, so no disc is written with items
    // silently left out.
    if (Code < 0) {
      Error = isoError("Cannot add", Info.absoluteFilePath(), Code);
      return nullptr;
    }
  }

  IsoWriteOpts* Options = nullptr;
  if (iso_write_opts_new(&Options, 2) < 0) {
    Error = QStringLiteral("The disc image cannot be created.");
    return nullptr;
  }
  // Level 3 allows a file to span several extents, which files of 4 GiB and more need.
  iso_write_opts_set_iso_level(Options, 3);
  iso_write_opts_set_rockridge(Options, 1);
  iso_write_opts_set_joliet(Options, 1);
  iso_write_opts_set_joliet_longer_paths(Options, 1);
  iso_write_opts_set_joliet_long_names(Options, 1);
  iso_write_opts_set_output_charset(Options, "UTF-8");
  // Works out the layout, so the size is known at once, and starts the thread that generates the
  // stream. The options are copied and can be freed right after.
  const int Code = iso_image_create_burn_source(Image, Options, &Result->source_);
  iso_write_opts_free(Options);
  if (Code < 0) {
    Error = isoError("Cannot build the image of", VolumeName, Code);
    Result->source_ = nullptr;
    return nullptr;
  }
  return Result;
}

// The stream goes before the image, because its generator thread works on the image's tree.
DiscImage::~DiscImage() {
  if (source_) {
    // Ends the generator thread, whether or not the image was read to its end.
    burn::burn_source* Source = asBurnSource(source_);
    Source->cancel(Source);
    burn_source_free(Source);
  }
  if (image_) iso_image_unref(static_cast<IsoImage*>(image_));
}

qint64 DiscImage::Size() const {
  if (!source_) return 0;
  burn::burn_source* Source = asBurnSource(source_);
  return static_cast<qint64>(Source->get_size(Source));
}

int DiscImage::CacheFill() const {
  size_t Capacity = 0, Free = 0;
  if (!source_ || iso_ring_buffer_get_status(source_, &Capacity, &Free) < 0 || Capacity == 0) return 0;
  // With 4 MiB of capacity and 1 MiB free this gives 75.
  return static_cast<int>((Capacity - Free) * 100 / Capacity);
}

DriveSource& drives() { return installed ? *installed : libburnDrives(); }

DriveSource& systemDrives() { return libburnDrives(); }

// A Burn binds its source when constructed, so a change here affects only those made later.
DriveSource* setDrives(DriveSource* Source) {
  DriveSource* Previous = installed;
  installed = Source;
  return Previous;
}

Burn::Burn(DriveSource& Source) : source_(Source) {}

// drive_ is set only between a successful Start and the poll that sees the end, so this handles an
// abandoned write; it blocks until the drive has stopped.
Burn::~Burn() {
  if (drive_) {
    if (!last_.Finished()) {
      drive_->Cancel();
      // The writer must have stopped before the image it reads goes away.
      while (!drive_->Status().Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    drive_->Release(false);
  }
}

// Must not be called while a write is running, since it replaces the image and the drive. The
// image comes first, so a bad item fails before any drive is touched.
bool Burn::Start(const BurnOptions& Options, QString& Error) {
  options_ = Options;
  aborted_ = false;
  image_ = DiscImage::Build(Options.Items, Options.Layout, Options.VolumeName, Error);
  if (!image_) return false;
  drive_ = source_.Grab(Options.Device, Error);
  if (!drive_) return false;
  const qint64 Free = drive_->FreeBytes();
  QString Refusal;
  if (Free < 0)
    Refusal = QStringLiteral("There is no writable disc in the drive \"%1\".").arg(Options.Device);
  else if (image_->Size() > Free)
    Refusal = QStringLiteral("The disc image needs %1 bytes, but the disc has only %2 bytes free.")
                  .arg(image_->Size())
                  .arg(Free);
  WriteSettings Settings;
  Settings.SpeedKBps = WriteSpeedKBps(Options.SpeedFactor);
  Settings.Simulate = Options.Simulate;
  Settings.Multi = !Options.CloseDisc;
  if (Refusal.isEmpty() && drive_->Write(*image_, Settings, Error)) {
    // Clears the finished state of an earlier run, which would make Poll return at once.
    last_ = BurnStatus{};
    last_.ImageSize = image_->Size();
    return true;
  }
  if (!Refusal.isEmpty()) Error = Refusal;
  drive_->Release(false);
  drive_.reset();
  return false;
}

BurnStatus Burn::Poll() {
  if (!drive_ || last_.Finished()) return last_;
  last_ = drive_->Status();
  // The drive's status knows nothing of the image, so its size and buffer fill are added on each
  // poll.
  last_.ImageSize = image_->Size();
  last_.CacheFill = image_->CacheFill();
  if (last_.Finished()) {
    // A write that completed before the cancel took effect stays Done; any other end after Abort
    // counts as cancelled, and the drive's error text is replaced.
    if (aborted_ && last_.State != BurnState::Done) {
      last_.State = BurnState::Cancelled;
      last_.Error = QStringLiteral("The burn was aborted.");
    }
    drive_->Release(last_.State == BurnState::Done && options_.Eject);
    drive_.reset();
  }
  return last_;
}

// Only requests the stop. Polling must go on until the status is finished, as that poll releases
// the drive.
void Burn::Abort() {
  if (!drive_) return;
  aborted_ = true;
  drive_->Cancel();
}

qint64 Burn::ImageSize() const { return image_ ? image_->Size() : 0; }

}  // namespace platform::burner
