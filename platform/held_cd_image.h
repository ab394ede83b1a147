#pragma once
// A disc image as the CD library is given it. The library parses private, sealed copies of
// the bytes that were checked (a sheet, an NRG image's trailer), and of each data file a
// copy of its checked size whose samples are left as a hole; so a file written over or into
// the user's image after its check is never parsed, and an open costs what the library
// parses, not the image's size. The copies are shown under the image's own names in a
// private folder (cdimage-XXXXXX in the program's temporary folder), held locked for as long
// as the disc is open. A disc opened to be played has its samples read from the user's files
// (held open since their check) once the library has parsed the copies.

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <vector>

namespace platform {

// Removes the held-image folders that runs of the program left behind when they were killed:
// folders of the pattern in the program's own temporary folder, of the user's own, holding
// only links and files, that no running disc holds locked. The start of the program does
// this; the number of folders removed.
int removeLeftoverDiscImageFolders();

namespace cdio_detail {

class HeldCdImage {
 public:
  // Bytes of a copy at their offset in the file.
  struct Extent {
    qint64 At = 0;
    QByteArray Bytes;
  };

  HeldCdImage();
  ~HeldCdImage();
  HeldCdImage(const HeldCdImage&) = delete;
  HeldCdImage& operator=(const HeldCdImage&) = delete;

  bool isValid() const { return Folder >= 0; }

  // A sealed copy of `Size` bytes holding the extents (the rest reads as zeros). `Live`: the
  // user's file the copy stands for, open for reading, which the image holds from here on
  // (-1: none). The path through which the library opens the copy; empty when it cannot be
  // made.
  QString Copy(qint64 Size, const std::vector<Extent>& Extents, int Live = -1);
  // Shows `Target` as `Name` in the private folder: the path to give the library, empty when
  // it cannot be shown.
  QString Show(const QString& Name, const QString& Target);

  // Once the library has opened the disc: every reader of a copy that stands for a user's
  // file (the library's open files and the path the library opens later) reads that file
  // from here on, at the place it was.
  void ReadLiveFiles();
  // The library's own descriptors of the copies: made close-on-exec while it holds the disc
  // open, closed when its open failed (its parsers then leave some of them open).
  void SettleLibraryDescriptors(bool Opened);

 private:
  struct Held {
    int Handle = -1;  // the copy (after ReadLiveFiles, the live file)
    int Live = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
  };
  // Whether `Handle` is one of the image's own descriptors, not the library's.
  bool Owns(int Handle) const;

  int Folder = -1;  // the folder, open and locked
  QString FolderPath;
  std::vector<QByteArray> Links;
  std::vector<Held> Files;
};

}  // namespace cdio_detail
}  // namespace platform
