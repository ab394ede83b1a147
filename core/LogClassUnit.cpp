#include "core/LogClassUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The trace file this process has started, if any. A Log goes only to a file that Start
// created in this run; an old file from an earlier run is never appended to.
QMutex startedMutex;
QString startedPath;

QString stateHome() {
  const QString fromEnv = qEnvironmentVariable("XDG_STATE_HOME");
  // The base-directory rules ignore a relative value.
  if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) return fromEnv;
  return QDir::homePath() + QStringLiteral("/.local/state");
}

QByteArray formatLine(const QString& section, const QString& text) {
  return QStringLiteral("[Vantor2][%1]%2\r\n").arg(section, text).toUtf8();
}

// Opens without following a symbolic link and refuses anything but a regular file of one
// link, so the trace can never be pointed at another file (by a symbolic or a hard link:
// the other name's file would be emptied and written) or block on a pipe.
bool writeLine(const QString& path, int flags, const QByteArray& line) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (ok && (flags & O_CREAT) && ::ftruncate(fd, 0) != 0) ok = false;
  qsizetype done = 0;
  while (ok && done < line.size()) {
    const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += n;
  }
  ::close(fd);
  return ok;
}

}  // namespace

TLogClass::TLogClass(bool Enabled) : Enabled(Enabled) {}

QString TLogClass::TraceFilePath() {
  return stateHome() + QStringLiteral("/Vantor2/vt2log.txt");
}

void TLogClass::Start() {
  if (!Enabled) return;
  const QString path = TraceFilePath();
  QDir().mkpath(QFileInfo(path).path());
  // Truncation happens after the checks on the opened file, never through a link.
  const bool ok = writeLine(path, O_CREAT, formatLine(QStringLiteral("General"), QStringLiteral("Logfile created.")));
  QMutexLocker lock(&startedMutex);
  startedPath = ok ? path : QString();
}

void TLogClass::Log(const QString& Section, const QString& Text) {
  if (!Enabled) return;
  const QString path = TraceFilePath();
  {
    QMutexLocker lock(&startedMutex);
    if (startedPath.isEmpty() || startedPath != path) return;
  }
  writeLine(path, O_APPEND, formatLine(Section, Text));
}
