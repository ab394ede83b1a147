#pragma once
// An ext4 file system of its own, in an image file attached to a loop device and mounted, that
// can be attached again on another loop device: its files then carry another device number in
// their status, as a disk attached again anywhere does. Inodes freed on it are given to the next
// files made there, as on any small ext4. Making it needs root and e2fsprogs; a test that
// cannot make it fails, it never skips. Leftovers of killed tests are taken down as those of
// the other loop mounts are (loop_mounts.h).

#include <QString>
#include <QTemporaryDir>

class Ext4Image {
 public:
  // Makes the image in the temporary folder and mounts it.
  Ext4Image();
  // Takes the mount down (lazily when a file on it is still open) and removes the image.
  ~Ext4Image();
  Ext4Image(const Ext4Image&) = delete;
  Ext4Image& operator=(const Ext4Image&) = delete;

  bool mounted() const { return mounted_; }
  QString error() const { return error_; }
  // Where it is mounted.
  QString root() const { return mountPoint_; }
  // Unmounts it and mounts it again from another loop device; false, with error(), when it
  // cannot be.
  bool attachAgain();

 private:
  // Attaches the image to a free loop device; the device, or empty (error()).
  QString attach();
  // Mounts `device`, which then goes with the mount.
  bool mountFrom(const QString& device);

  QTemporaryDir folder_;
  QString image_, mountPoint_;
  bool mounted_ = false;
  QString error_;
};
