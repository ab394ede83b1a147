#pragma once
// A FUSE file system over a folder (bindfs): what the program sees of a folder on sshfs or any
// other FUSE mount, where the files are also written from outside the mount (another machine,
// or here the folder behind it) and the system's leases on the mount see none of that.
//
// The backing folder's path holds the process id of the test that made it (the system lists
// it as the mount's source), so a mount that a killed test left behind is taken down by the
// next one (fusermount3 -u -z) rather than left to break later runs.

#include <QString>
#include <QStringList>

class BindfsMount {
 public:
  // Mounts `backing` on `mountPoint` (both made when missing), with bindfs's `options` (as
  // "--xattr-none"). The backing folder must lie in a folder made from markedFolderTemplate().
  BindfsMount(const QString& backing, const QString& mountPoint, const QStringList& options = {});
  // Takes the mount down.
  ~BindfsMount();
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;

  // Whether the mount stands, and else why not.
  bool mounted() const { return mounted_; }
  QString error() const { return error_; }

  // A template for QTemporaryDir (or XdgSandbox) whose folders may hold backing folders: in
  // the temporary folder, named for this process.
  static QString markedFolderTemplate();
  // Takes down the mounts that tests of processes no longer running left behind.
  static void takeDownLeftovers();

 private:
  QString mountPoint_;
  bool mounted_ = false;
  QString error_;
};
