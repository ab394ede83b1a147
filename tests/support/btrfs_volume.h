#pragma once
// A Btrfs file system of its own, in an image file mounted through a loop device, for what the
// program sees of files on Btrfs: each subvolume gives its files a device of its own in their
// status, which is not the device the system's tables (the lock table, the mount table) name.
// Making it needs root and btrfs-progs (the setup script installs it); a test that cannot make
// it fails, it never skips.
//
// The image and the mount point lie in a folder named for the test's process, so a mount that
// a killed test left behind is taken down by the next one rather than left standing.

#include <QString>
#include <QTemporaryDir>

class BtrfsVolume {
 public:
  // Makes the image in the temporary folder and mounts it.
  BtrfsVolume();
  // Takes the mount down (lazily when a file on it is still open) and removes the image.
  ~BtrfsVolume();
  BtrfsVolume(const BtrfsVolume&) = delete;
  BtrfsVolume& operator=(const BtrfsVolume&) = delete;

  // Whether the volume stands, and else why not.
  bool mounted() const { return mounted_; }
  QString error() const { return error_; }
  // Where it is mounted: its top subvolume.
  QString root() const { return mountPoint_; }
  // A subvolume `name` made at the top; its path, or an empty one when it cannot be made (then
  // error() says why).
  QString subvolume(const QString& name);

  // Takes down the volumes that tests of processes no longer running left behind.
  static void takeDownLeftovers();

 private:
  QTemporaryDir folder_;
  QString mountPoint_;
  bool mounted_ = false;
  QString error_;
};
