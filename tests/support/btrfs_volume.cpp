/*
 * Provides a real btrfs file system for tests by formatting an image file in a temporary folder
 * and mounting it through a loop device. The constructor clears leftovers first and then works
 * step by step; the first step that fails leaves its reason in error_ and ends the work.
 * Subvolumes can be made once the mount has succeeded, and the destructor undoes the mount.
 */
#include "support/btrfs_volume.h"

#include <QDir>
#include <QFile>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "support/loop_mounts.h"
#include "support/peer_process.h"

namespace {

const QString kBtrfsMark = QStringLiteral("vt2-btrfs-");

bool onBtrfs(const QString& folder) {
  struct statfs system {};
  // The cast lets the signed f_type be compared with the unsigned constant.
  return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 &&
         (unsigned long)(system.f_type) == BTRFS_SUPER_MAGIC;
}

// A tool that ran is quoted with its own output; one that did not start gets a hint about what it
// needs.
QString volumeFailure(const QString& step, const PeerResult& run) {
  return QStringLiteral("%1: %2").arg(step, run.ran ? run.err.trimmed() + run.out.trimmed()
                                                   : QStringLiteral("it did not run (the setup script installs "
                                                                    "btrfs-progs; mounting needs root)"));
}

}  // namespace

void BtrfsVolume::takeDownLeftovers() { takeDownLeftoverLoopMounts(kBtrfsMark, QStringLiteral("btrfs")); }

BtrfsVolume::BtrfsVolume()
    : folder_(QDir::tempPath() + u'/' + loopMountFolderStart(kBtrfsMark) + QStringLiteral("XXXXXX")) {
  takeDownLeftovers();
  if (!folder_.isValid()) {
    error_ = QStringLiteral("cannot make a folder in %1").arg(QDir::tempPath());
    return;
  }
  const QString image = folder_.filePath(QStringLiteral("volume.img"));
  mountPoint_ = folder_.filePath(QStringLiteral("mounted"));
  QFile file(image);
  // Sparse: the smallest size the tools take for a file system of one device.
  if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(128) << 20) || !QDir().mkpath(mountPoint_)) {
    error_ = QStringLiteral("cannot make the image %1").arg(image);
    return;
  }
  file.close();
  const PeerResult made = runProgram(QStringLiteral("/usr/sbin/mkfs.btrfs"), {QStringLiteral("-q"), image});
  if (!made.ran || made.exitCode != 0) {
    error_ = volumeFailure(QStringLiteral("mkfs.btrfs"), made);
    return;
  }
  const PeerResult mount =
      runProgram(QStringLiteral("/usr/bin/mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint_});
  // The exit code alone does not show that the folder now lies on btrfs, so the file system is
  // asked as well.
  mounted_ = mount.ran && mount.exitCode == 0 && onBtrfs(mountPoint_);
  if (!mounted_) error_ = volumeFailure(QStringLiteral("mount -o loop"), mount);
}

BtrfsVolume::~BtrfsVolume() {
  // This body runs before folder_ is destroyed, so the volume is unmounted before its folder goes.
  if (mounted_) unmountLoopMount(mountPoint_);
}

QString BtrfsVolume::subvolume(const QString& name) {
  const QString path = mountPoint_ + u'/' + name;
  const PeerResult made =
      runProgram(QStringLiteral("/usr/bin/btrfs"), {QStringLiteral("subvolume"), QStringLiteral("create"), path});
  if (made.ran && made.exitCode == 0) return path;
  // The caller gets an empty path and finds the reason in error_.
  error_ = volumeFailure(QStringLiteral("btrfs subvolume create"), made);
  return {};
}
