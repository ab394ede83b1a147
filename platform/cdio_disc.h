#pragma once
// An open audio-CD drive or CD image (.cue, .toc, .nrg) through libcdio, with its first track
// number and track count; shared by the table of contents and the CD-track player.

#include <QString>
#include <functional>
#include <memory>

#include <cdio/cdio.h>

namespace platform::cdio_detail {

class HeldCdImage;

// What a disc is opened for: its table of contents only, or its samples too. An image opened
// for its table of contents is never read past what the CD library parses; one opened for its
// samples has them read from its files as they are when they are played.
enum class DiscUse { TableOfContents, Samples };

class CdioDisc {
 public:
  // The system's default CD drive when Device is empty. A disc that cannot be opened or
  // has no table of contents is not open; Error says why.
  explicit CdioDisc(const QString& Device, DiscUse Use = DiscUse::TableOfContents);
  ~CdioDisc();
  CdioDisc(const CdioDisc&) = delete;
  CdioDisc& operator=(const CdioDisc&) = delete;

  bool isOpen() const { return Handle && Count > 0; }
  // libcdio's number of the 1-based track.
  track_t trackNumber(int Track) const { return track_t(First + Track - 1); }

  CdIo_t* Handle = nullptr;
  track_t First = 0;
  int Count = 0;
  QString Error;

 private:
  // Opens the disc image at Path through copies of what was checked; Error says why not.
  void OpenImage(const QString& Path, DiscUse Use);
  // The library's driver for the image open as Image (taken over), its copies made and the
  // path to give the library in Shown; DRIVER_UNKNOWN when refused.
  driver_id_t HoldImage(int Image, const QString& Path, DiscUse Use, QString& Shown);
  // The same for the text of a cue sheet and of a TOC file.
  driver_id_t HoldCueSheet(const QByteArray& Text, const QString& Path, DiscUse Use, QString& Shown);
  driver_id_t HoldTocSheet(const QByteArray& Text, const QString& Path, DiscUse Use, QString& Shown);
  // A disc image: what the library reads of it, held for as long as the disc is open.
  std::unique_ptr<HeldCdImage> Held;
};

// Test seam: called with the image's path after it was checked and before the CD library
// opens it. Pass an empty function to remove it.
void setDiscImageCheckedHook(std::function<void(const QString&)> Hook);

// Whether the drive (or CD image) holds a readable disc. A drive is asked for its status
// without reading the disc, so asking often neither spins the disc up nor logs anything.
bool DriveHasDisc(const QString& Device);

}  // namespace platform::cdio_detail
