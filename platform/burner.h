#pragma once
// Writing a data disc of files and folders. The image is built with libisofs (ISO 9660
// with Joliet and Rock Ridge, names taken as UTF-8) and written with libburn to an
// optical drive or to a "stdio:<file>" pseudo-drive, which writes the image into a file.
//
// The drives come from one installed DriveSource: libburn's scan and grab unless a test
// installs its own (a recording fake drive stands in for hardware). A Burn runs one write
// from start to release: it builds the image, grabs the drive, refuses an image larger
// than the medium's free space before anything is written, starts the write and is then
// polled (the wizard polls every 500 ms) until it has finished; the finishing poll
// releases the drive, ejecting after a successful write when asked.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct burn_source;

namespace platform::burner {

// A drive found by the scan: its device path ("/dev/sr0", "stdio:/path/disc.iso"), its
// vendor and product, and whether it can write a disc.
struct DriveInfo {
  QString Device;
  QString Name;
  bool CanWrite = false;
};

// True for a "stdio:" pseudo-drive, which writes into a file and always counts as a writer.
bool IsImageFileDevice(const QString& Device);

// Where the items go in the image: each folder with its tree at the root, or each file at
// the root (a name that is taken gets " (2)", " (3)", ... before its extension).
enum class ImageLayout { Folders, Files };

// The drive speed for "Nx": N times 176 kB/s; 0 asks for the drive's maximum.
int WriteSpeedKBps(int Factor);

// The built image, ready to be read by the writer.
class DiscImage {
 public:
  // Builds the image of the items; nullptr with Error set when an item cannot be added.
  static std::unique_ptr<DiscImage> Build(const QStringList& Items, ImageLayout Layout, const QString& VolumeName,
                                          QString& Error);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // The exact size of the image in bytes.
  qint64 Size() const;
  // The fill of the image's own buffer in percent.
  int CacheFill() const;
  // The stream the writer reads; owned by the image.
  burn_source* Source() const { return source_; }

 private:
  DiscImage() = default;
  void* image_ = nullptr;
  burn_source* source_ = nullptr;
};

enum class BurnState { Writing, Closing, Done, Failed, Cancelled };

struct BurnStatus {
  BurnState State = BurnState::Writing;
  qint64 BytesWritten = 0;
  qint64 ImageSize = 0;
  qint64 BufferCapacity = 0;  // the drive's buffer in bytes
  qint64 BufferUsed = 0;
  int CacheFill = 0;  // percent
  QString Error;      // why a write failed
  bool Finished() const { return State == BurnState::Done || State == BurnState::Failed || State == BurnState::Cancelled; }
};

struct WriteSettings {
  int SpeedKBps = 0;      // 0 = the drive's maximum
  bool Simulate = false;  // a test write: the drive goes through the motions, the disc stays as it was
  bool Multi = true;      // leave the disc open for a further session
};

// One grabbed drive.
class Drive {
 public:
  virtual ~Drive() = default;
  // Bytes free for one more session; negative when there is no writable medium.
  virtual qint64 FreeBytes() = 0;
  // Starts writing the image; false with Error when the drive refuses.
  virtual bool Write(DiscImage& Image, const WriteSettings& Settings, QString& Error) = 0;
  // The write's progress; Done or Failed once the drive is idle again (Cancelled is the
  // Burn's own word for a failure after Cancel).
  virtual BurnStatus Status() = 0;
  virtual void Cancel() = 0;
  virtual void Release(bool Eject) = 0;
};

class DriveSource {
 public:
  virtual ~DriveSource() = default;
  virtual QList<DriveInfo> Scan() = 0;
  // nullptr with Error when the device cannot be opened.
  virtual std::unique_ptr<Drive> Grab(const QString& Device, QString& Error) = 0;
};

// The installed source: libburn's unless a test installed another.
DriveSource& drives();
// libburn's own source, whatever is installed.
DriveSource& systemDrives();
// Installs `Source` (not owned) and returns the previous one; nullptr restores libburn's.
DriveSource* setDrives(DriveSource* Source);

struct BurnOptions {
  QStringList Items;
  ImageLayout Layout = ImageLayout::Folders;
  QString VolumeName;
  QString Device;
  int SpeedFactor = 0;  // N of "Nx", 0 for "Max"
  bool Simulate = false;
  bool CloseDisc = false;
  bool Eject = false;
};

class Burn {
 public:
  explicit Burn(DriveSource& Source = drives());
  ~Burn();
  // Builds the image, checks it against the free space and starts writing; false with
  // Error (and the drive released) when anything is in the way.
  bool Start(const BurnOptions& Options, QString& Error);
  // The progress; the first finished status releases the drive.
  BurnStatus Poll();
  void Abort();
  qint64 ImageSize() const;

 private:
  DriveSource& source_;
  BurnOptions options_;
  std::unique_ptr<DiscImage> image_;
  std::unique_ptr<Drive> drive_;
  bool aborted_ = false;
  BurnStatus last_;
};

}  // namespace platform::burner
