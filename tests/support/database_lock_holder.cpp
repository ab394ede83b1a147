/*
 * Runs a python child and talks to it in lines over its pipes: hold() starts it and waits for
 * "held", letGo() writes "go" and waits for "let go". Since each waits for the answer, the lock is
 * really taken or released when it returns true. hold() has to come first.
 */
#include "support/database_lock_holder.h"

#include <QPushButton>

#include "support/event_wait.h"
#include "support/probe_process.h"

namespace {

// Holds the lock and says "held"; the line "go" ends the transaction and is answered "let go";
// the end of the input ends it.
const char* const kLockHolderScript = R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=0)
db.execute("BEGIN IMMEDIATE")
print("held", flush=True)
for line in sys.stdin:
    if line.strip() == "go":
        db.execute("ROLLBACK")
        print("let go", flush=True)
)py";

}  // namespace

// Closing the child's input ends its loop over stdin, so it exits by itself and an open
// transaction goes with it; kill() is for a child still running at the ceiling.
DatabaseLockHolder::~DatabaseLockHolder() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kEventCeilingMs)) process_.kill();
}

bool DatabaseLockHolder::hold(const QString& file) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(kLockHolderScript), file});
  return process_.waitForStarted(kEventCeilingMs) && line() == QStringLiteral("held");
}

QString DatabaseLockHolder::line() { return nextLineOf(process_); }

bool DatabaseLockHolder::letGo() {
  process_.write("go\n");
  return line() == QStringLiteral("let go");
}

// `holder` and `letGo` are captured by reference, so both must outlive the returned function.
std::function<void(QPushButton*)> StopOrLetGo(bool stop, DatabaseLockHolder& holder, bool& letGo) {
  return [stop, &holder, &letGo](QPushButton* Stop) {
    if (stop)
      Stop->click();
    else
      letGo = holder.letGo();
  };
}
