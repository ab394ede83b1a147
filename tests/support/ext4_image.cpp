/*
 * Makes an ext4 file system in a file by running mkfs.ext4, losetup and mount in turn. The
 * constructor stops at the first step that fails, leaving the reason in error_ and mounted_ false,
 * so a caller has to ask mounted() before using root(). attach and mountFrom serve both the
 * constructor and attachAgain.
 */
#include "support/ext4_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/loop_mounts.h"
#include "support/other_user.h"
#include "support/peer_process.h"

namespace {

// Used both to name the folder and to find leftovers, so the two must stay the same text.
const QString kExt4Mark = QStringLiteral("vt2-ext4-");

QString runFailure(const QString& step, const PeerResult& run) {
  return QStringLiteral("%1: %2").arg(step, run.ran ? run.err.trimmed() + run.out.trimmed()
                                                   : QStringLiteral("it did not run (the setup script installs "
                                                                    "e2fsprogs; mounting needs root)"));
}

}  // namespace

// In a temporary folder that other users may pass through, as the tests' saves by them must.
Ext4Image::Ext4Image()
    : folder_(QFileInfo(TemporaryDirOthersReach::templatePath()).path() + u'/' + loopMountFolderStart(kExt4Mark) +
              QStringLiteral("XXXXXX")) {
  takeDownLeftoverLoopMounts(kExt4Mark, QStringLiteral("ext4"));
  // QTemporaryDir makes its folder for the owner alone (0700), which would keep other users from
  // reaching the mount inside it.
  if (!folder_.isValid() || !setMode(folder_.path(), 0755)) {
    error_ = QStringLiteral("cannot make a folder others may pass through in %1").arg(QDir::tempPath());
    return;
  }
  image_ = folder_.filePath(QStringLiteral("disk.img"));
  mountPoint_ = folder_.filePath(QStringLiteral("mounted"));
  QFile file(image_);
  // 64 << 20 is 67,108,864 bytes, and mkfs.ext4 takes the file system's size from this length.
  if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(64) << 20) || !QDir().mkpath(mountPoint_)) {
    error_ = QStringLiteral("cannot make the image %1").arg(image_);
    return;
  }
  file.close();
  const PeerResult made = runProgram(QStringLiteral("/usr/sbin/mkfs.ext4"), {QStringLiteral("-q"), image_});
  if (!made.ran || made.exitCode != 0) {
    error_ = runFailure(QStringLiteral("mkfs.ext4"), made);
    return;
  }
  const QString device = attach();
  mounted_ = !device.isEmpty() && mountFrom(device);
}

Ext4Image::~Ext4Image() {
  // This body runs before folder_ is destroyed, so the mount is gone when the folder's contents
  // are deleted.
  if (mounted_) unmountLoopMount(mountPoint_);
}

QString Ext4Image::attach() {
  const PeerResult run =
      runProgram(QStringLiteral("/usr/sbin/losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image_});
  if (run.ran && run.exitCode == 0 && run.out.trimmed().startsWith(QStringLiteral("/dev/"))) return run.out.trimmed();
  error_ = runFailure(QStringLiteral("losetup --find"), run);
  return {};
}

bool Ext4Image::mountFrom(const QString& device) {
  const PeerResult mount = runProgram(QStringLiteral("/usr/bin/mount"), {device, mountPoint_});
  // Detached now, the device stays while the mount holds it, and goes with the mount.
  runProgram(QStringLiteral("/usr/sbin/losetup"), {QStringLiteral("-d"), device});
  // Judged only after the detach, so a failed mount gives its device back too.
  if (mount.ran && mount.exitCode == 0) return true;
  error_ = runFailure(QStringLiteral("mount ") + device, mount);
  return false;
}

bool Ext4Image::attachAgain() {
  // Attached while the first device still holds the image, the second is another.
  const QString device = attach();
  // Nothing has been unmounted yet, so the first mount stays usable.
  if (device.isEmpty()) return false;
  const PeerResult run = runProgram(QStringLiteral("/usr/bin/umount"), {mountPoint_});
  if (!run.ran || run.exitCode != 0) {
    // umount refuses while a file is open there; the new device is then released and mounted_
    // stays true for the old mount.
    runProgram(QStringLiteral("/usr/sbin/losetup"), {QStringLiteral("-d"), device});
    error_ = runFailure(QStringLiteral("umount"), run);
    return false;
  }
  mounted_ = mountFrom(device);
  return mounted_;
}
