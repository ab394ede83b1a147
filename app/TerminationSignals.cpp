#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
// The write end of the pipe; a signal handler may only write a byte to it.
volatile sig_atomic_t g_writeEnd = -1;
// Set by the handler itself, so a request is seen at once by the start-up steps that run
// before the event loop, without waiting for the loop to read the pipe.
volatile sig_atomic_t g_requested = 0;

void OnSignal(int) {
  const int saved = errno;
  g_requested = 1;
  const char byte = 1;
  if (g_writeEnd >= 0) [[maybe_unused]] ssize_t n = ::write(g_writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  g_requested = 0;
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  for (int s : kSignals) ::signal(s, SIG_DFL);
  g_writeEnd = -1;
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

bool TerminationSignals::Requested() const { return requested_ || g_requested != 0; }

void TerminationSignals::onSignal() {
  char buffer[16];
  while (::read(pipe_[0], buffer, sizeof buffer) > 0) {
  }
  requested_ = true;
  emit TerminationRequested();
  // Does nothing until the event loop runs; the flag covers that time.
  QCoreApplication::quit();
}
