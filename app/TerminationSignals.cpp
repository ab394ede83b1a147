#include "app/TerminationSignals.h"
#include "core/ProgramEnd.h"

#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
// How long a step of the start may keep a request to end waiting before the watchdog ends
// the process itself.
constexpr int kStartGraceMs = 800;
constexpr char kSignalByte = 1, kStopByte = 0;

// The write ends of the pipes; a signal handler may only write a byte to them.
volatile sig_atomic_t g_writeEnd = -1;
volatile sig_atomic_t g_watchEnd = -1;
// Set by the handler itself, so a request is seen at once by the start-up steps that run
// before the event loop, without waiting for the loop to read the pipe.
volatile sig_atomic_t g_requested = 0;
// Set once the event loop runs: from then on the loop answers, and saves what it must.
volatile sig_atomic_t g_loopRunning = 0;

void OnSignal(int) {
  const int saved = errno;
  g_requested = 1;
  const char byte = kSignalByte;
  if (g_writeEnd >= 0) [[maybe_unused]] ssize_t n = ::write(g_writeEnd, &byte, 1);
  if (g_watchEnd >= 0) [[maybe_unused]] ssize_t n = ::write(g_watchEnd, &byte, 1);
  errno = saved;
}

// A byte from the pipe, waiting at most timeoutMs (-1: for ever); -1 when none came.
int ReadByte(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int ready = 0;
  do ready = ::poll(&p, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  char byte = 0;
  return ready > 0 && ::read(fd, &byte, 1) == 1 ? byte : -1;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  g_requested = 0;
  g_loopRunning = 0;
  ProgramEnd::Reset();
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (::pipe2(watch_, O_CLOEXEC | O_NONBLOCK) != 0) watch_[0] = watch_[1] = -1;
  g_writeEnd = pipe_[1];
  g_watchEnd = watch_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
  if (watch_[0] >= 0) watchdog_ = std::thread([fd = watch_[0]] { Watch(fd); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  for (int s : kSignals) ::signal(s, SIG_DFL);
  g_writeEnd = -1;
  g_watchEnd = -1;
  if (watchdog_.joinable()) {
    const char stop = kStopByte;
    [[maybe_unused]] ssize_t n = ::write(watch_[1], &stop, 1);
    watchdog_.join();
  }
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
  for (int fd : watch_)
    if (fd >= 0) ::close(fd);
}

bool TerminationSignals::Requested() const { return requested_ || g_requested != 0; }

void TerminationSignals::EventLoopRunning() {
  g_loopRunning = 1;
  ProgramEnd::EventLoopRunning();
}

void TerminationSignals::Watch(int fd) {
  while (true) {
    if (ReadByte(fd, -1) != kSignalByte) return;  // stopped
    if (g_loopRunning) continue;
    // The start checks for the request between its steps; one step that reads or builds
    // something huge must not keep it waiting. Before the event loop runs there is nothing
    // to save, and every file the start writes is replaced whole, safe at any moment.
    const int next = ReadByte(fd, kStartGraceMs);
    if (next == kStopByte) return;
    if (!g_loopRunning) ::_exit(0);
  }
}

void TerminationSignals::onSignal() {
  char buffer[16];
  ssize_t count = 0;
  for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) count += n;
  requested_ = true;
  emit TerminationRequested();
  // Before the event loop runs the flag covers the request; from then on the program ends
  // what is under way and then the loop (never QCoreApplication::quit(), which would close
  // the main window in the middle of a command, and which a modal dialog refuses).
  for (ssize_t i = 0; i < std::max<ssize_t>(count, 1); ++i) ProgramEnd::Request();
}
