#pragma once
// Runs a check in a child process that may neither outgrow a memory ceiling nor outlast the
// shared event ceiling: a reader that would wait for ever on a pipe, or read a device that
// never ends, fails the check (killed, or out of memory) instead of hanging the test run or
// filling the machine's memory.

#include <QFile>
#include <QString>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/event_wait.h"

// True when `check` returned true in the child, which may take `extraBytes` of address
// space beyond what it had when it started. Keep `check` free of gtest assertions: they
// would be lost with the child; return false (and print) instead.
inline bool runBounded(const std::function<bool()>& check, rlim_t extraBytes = rlim_t(1) << 30) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    QFile statm(QStringLiteral("/proc/self/statm"));
    const rlim_t pages = statm.open(QIODevice::ReadOnly) ? statm.readLine().split(' ').value(0).toULongLong() : 0;
    const rlim_t limit = pages * rlim_t(::sysconf(_SC_PAGESIZE)) + extraBytes;
    const struct rlimit memory {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(3);
    ::alarm(kEventCeilingMs / 1000);
    bool passed = false;
    try {
      passed = check();
    } catch (...) {  // out of memory: the child must end here, not run the other tests
    }
    ::_exit(passed ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
