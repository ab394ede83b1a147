#include "support/lease_holder.h"

#include <QDeadlineTimer>

#include "support/event_wait.h"
#include "support/probe_process.h"

namespace {

// Holds the lease; answers each line on standard input: "state" with the lease's state and
// kind as /proc/locks tells them ("ACTIVE WRITE", "BREAKING UNLCK", ..., or "none" once it is
// gone); "go" lets go of it
// and answers "let go"; "read" keeps a read lease only and answers "read"; the end of the input
// ends it.
const char* const kHolder = R"py(
import fcntl, os, signal, sys
path, kind = sys.argv[1], sys.argv[2]
F_SETLEASE = 1024
signal.signal(signal.SIGIO, signal.SIG_IGN)
# Open for reading only, either way: once it lets go, nobody is left writing the file.
fd = os.open(path, os.O_RDONLY)
inode = os.fstat(fd).st_ino
fcntl.fcntl(fd, F_SETLEASE, fcntl.F_RDLCK if kind == "read" else fcntl.F_WRLCK)
print("held", flush=True)
def state():
    with open("/proc/locks") as locks:
        for line in locks:
            parts = line.split()
            if len(parts) > 5 and parts[1] == "LEASE" and parts[5].split(":")[-1] == str(inode) \
                    and parts[4] == str(os.getpid()):
                return parts[2] + " " + parts[3]
    return "none"
for line in sys.stdin:
    word = line.strip()
    if word == "state":
        print(state(), flush=True)
    elif word == "go":
        fcntl.fcntl(fd, F_SETLEASE, fcntl.F_UNLCK)
        print("let go", flush=True)
    elif word == "read":
        fcntl.fcntl(fd, F_SETLEASE, fcntl.F_RDLCK)
        print("read", flush=True)
)py";

}  // namespace

LeaseHolder::~LeaseHolder() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kEventCeilingMs)) process_.kill();
}

bool LeaseHolder::hold(const QString& file, Kind kind) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(kHolder), file,
                  kind == Kind::Read ? QStringLiteral("read") : QStringLiteral("write")});
  return process_.waitForStarted(kEventCeilingMs) && line() == QStringLiteral("held");
}

QString LeaseHolder::line() { return nextLineOf(process_); }

QString LeaseHolder::ask(const QByteArray& word) {
  process_.write(word + "\n");
  return line();
}

QString LeaseHolder::state() { return ask("state"); }

bool LeaseHolder::letGo() { return ask("go") == QStringLiteral("let go"); }

bool LeaseHolder::keepReadLeaseOnly() { return ask("read") == QStringLiteral("read"); }
