#pragma once
// An open audio-CD drive or CD image (.cue, .toc, .nrg) through libcdio, with its first track
// number and track count; shared by the table of contents and the CD-track player.

#include <QString>
#include <functional>
#include <memory>

#include <cdio/cdio.h>

namespace platform::cdio_detail {

class CdioDisc {
 public:
  // The system's default CD drive when Device is empty. A disc that cannot be opened or
  // has no table of contents is not open; Error says why.
  explicit CdioDisc(const QString& Device);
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
  struct HeldImage;
  // Opens the disc image at Path, whose file name is Name, through the files it checked.
  void OpenImage(const QString& Path, const QString& Name);
  // A disc image: the file that was checked, held open for as long as the library reads it.
  std::unique_ptr<HeldImage> Held;
};

// Test seam: called with the image's path after it was checked and before the CD library
// opens it. Pass an empty function to remove it.
void setDiscImageCheckedHook(std::function<void(const QString&)> Hook);

// Whether the drive (or CD image) holds a readable disc. A drive is asked for its status
// without reading the disc, so asking often neither spins the disc up nor logs anything.
bool DriveHasDisc(const QString& Device);

}  // namespace platform::cdio_detail
