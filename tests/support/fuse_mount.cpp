/*
 * Mounts one folder over another by running bindfs, and takes the mount down in the destructor
 * only if it stood. The process id in the backing folder's path ties a mount to its test: each
 * construction first goes through the mount table and takes down marked mounts whose process is
 * gone.
 */
#include "support/fuse_mount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <sys/vfs.h>
#include <unistd.h>

#include "support/peer_process.h"

namespace {

const QString kMark = QStringLiteral("vt2-fuse-");
constexpr unsigned long kFuseMagic = 0x65735546;

bool onFuse(const QString& folder) {
  struct statfs system {};
  return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 && (unsigned long)(system.f_type) == kFuseMagic;
}

PeerResult takeDown(const QString& mountPoint) {
  // -z detaches the mount even while files in it are still open.
  return runProgram(QStringLiteral("/usr/bin/fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), mountPoint});
}

}  // namespace

QString BindfsMount::markedFolderTemplate() {
  // For process 4321 and /tmp this gives "/tmp/vt2-fuse-4321-XXXXXX"; the pattern in
  // takeDownLeftovers() reads the 4321 back.
  return QDir::tempPath() + u'/' + kMark + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

void BindfsMount::takeDownLeftovers() {
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return;
  const QRegularExpression owner(QRegularExpression::escape(kMark) + QStringLiteral("(\\d+)-"));
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3 || !fields[2].startsWith("fuse")) continue;
    // Spaces and other bytes of the paths are written as octal escapes.
    const auto unescape = [](QByteArray path) {
      // "\040" becomes one space. The search goes on after the decoded byte, so a backslash that
      // came from "\134" is not decoded twice.
      for (qsizetype at = path.indexOf('\\'); at >= 0 && at + 3 < path.size(); at = path.indexOf('\\', at + 1))
        path.replace(at, 4, QByteArray(1, char(path.mid(at + 1, 3).toInt(nullptr, 8))));
      return QFile::decodeName(path);
    };
    const QString source = unescape(fields[0]), mountPoint = unescape(fields[1]);
    // The mark is looked for in the source, the backing folder, because the mount point may be any
    // folder.
    const auto match = owner.match(source);
    if (!match.hasMatch()) continue;
    const pid_t pid = pid_t(match.captured(1).toLongLong());
    if (pid == ::getpid() || ::kill(pid, 0) == 0) continue;  // its test still runs
    takeDown(mountPoint);
  }
}

BindfsMount::BindfsMount(const QString& backing, const QString& mountPoint, const QStringList& options)
    : mountPoint_(mountPoint) {
  takeDownLeftovers();
  // A backing folder without the mark is refused, since a mount left by a killed test could not be
  // found again.
  if (!backing.contains(kMark)) {
    error_ = QStringLiteral("the backing folder %1 is not under markedFolderTemplate()").arg(backing);
    return;
  }
  QDir().mkpath(backing);
  QDir().mkpath(mountPoint);
  // A mount point that holds files already (a folder the program uses) is mounted over.
  QStringList arguments = options + QStringList{backing, mountPoint};
  if (!QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    arguments = QStringList{QStringLiteral("-o"), QStringLiteral("nonempty")} + arguments;
  const PeerResult run = runProgram(QStringLiteral("/usr/bin/bindfs"), arguments);
  // A zero exit code is not enough: the mount point must also be seen as FUSE.
  mounted_ = run.ran && run.exitCode == 0 && onFuse(mountPoint);
  if (!mounted_)
    error_ = QStringLiteral("bindfs could not mount %1 (the setup script installs bindfs; FUSE needs /dev/fuse): %2")
                 .arg(mountPoint, run.ran ? run.err.trimmed() : QStringLiteral("/usr/bin/bindfs did not run"));
}

BindfsMount::~BindfsMount() {
  if (mounted_) takeDown(mountPoint_);
}
