#include "support/btrfs_volume.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "support/peer_process.h"

namespace {

const QString kBtrfsMark = QStringLiteral("vt2-btrfs-");

bool onBtrfs(const QString& folder) {
  struct statfs system {};
  return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 &&
         (unsigned long)(system.f_type) == BTRFS_SUPER_MAGIC;
}

QString volumeFailure(const QString& step, const PeerResult& run) {
  return QStringLiteral("%1: %2").arg(step, run.ran ? run.err.trimmed() + run.out.trimmed()
                                                   : QStringLiteral("it did not run (the setup script installs "
                                                                    "btrfs-progs; mounting needs root)"));
}

// Unmounted at once, or lazily when a file on it is still open (the mount goes once it is
// closed); the loop device goes with the mount.
void unmountVolume(const QString& mountPoint) {
  const PeerResult run = runProgram(QStringLiteral("/usr/bin/umount"), {mountPoint});
  if (!run.ran || run.exitCode != 0) runProgram(QStringLiteral("/usr/bin/umount"), {QStringLiteral("-l"), mountPoint});
}

}  // namespace

void BtrfsVolume::takeDownLeftovers() {
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return;
  const QRegularExpression owner(QRegularExpression::escape(kBtrfsMark) + QStringLiteral("(\\d+)-"));
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3 || fields[2] != "btrfs") continue;
    // Spaces and other bytes of the path are written as octal escapes.
    QByteArray path = fields[1];
    for (qsizetype at = path.indexOf('\\'); at >= 0 && at + 3 < path.size(); at = path.indexOf('\\', at + 1))
      path.replace(at, 4, QByteArray(1, char(path.mid(at + 1, 3).toInt(nullptr, 8))));
    const QString mountPoint = QFile::decodeName(path);
    const auto match = owner.match(mountPoint);
    if (!match.hasMatch()) continue;
    const pid_t pid = pid_t(match.captured(1).toLongLong());
    if (pid == ::getpid() || ::kill(pid, 0) == 0) continue;  // its test still runs
    unmountVolume(mountPoint);
  }
}

BtrfsVolume::BtrfsVolume()
    : folder_(QDir::tempPath() + u'/' + kBtrfsMark + QString::number(::getpid()) + QStringLiteral("-XXXXXX")) {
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
  mounted_ = mount.ran && mount.exitCode == 0 && onBtrfs(mountPoint_);
  if (!mounted_) error_ = volumeFailure(QStringLiteral("mount -o loop"), mount);
}

BtrfsVolume::~BtrfsVolume() {
  if (mounted_) unmountVolume(mountPoint_);
}

QString BtrfsVolume::subvolume(const QString& name) {
  const QString path = mountPoint_ + u'/' + name;
  const PeerResult made =
      runProgram(QStringLiteral("/usr/bin/btrfs"), {QStringLiteral("subvolume"), QStringLiteral("create"), path});
  if (made.ran && made.exitCode == 0) return path;
  error_ = volumeFailure(QStringLiteral("btrfs subvolume create"), made);
  return {};
}
