/*
 * Keeps one process-wide guard and turns the role it gets at start into a StartResult. The guard
 * object lives on only in the first instance, where its signal leads to the activation handler; in
 * the other cases it is dropped and a reason may be kept. StopSingleInstanceGuard clears all of
 * this, so a later start runs anew.
 */
#include "core/MultInst.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

#include "platform/instance.h"

namespace MultInst {

namespace {

struct GuardState {
  std::unique_ptr<platform::InstanceGuard> guard;
  std::optional<StartResult> result;
  std::function<void()> handler;
  // A flag and not a count: several requests before a handler exists lead to one call.
  bool pendingRequest = false;
  QString reason;
};

GuardState& state() {
  static GuardState s;
  return s;
}

void onActivationRequested() {
  GuardState& s = state();
  if (s.handler) s.handler();
  else s.pendingRequest = true;
}

}  // namespace

StartResult StartSingleInstanceGuard() {
  GuardState& s = state();
  if (s.result) return *s.result;
  s.guard = std::make_unique<platform::InstanceGuard>(QString::fromUtf16(InstanceName));
  switch (s.guard->start()) {
    case platform::InstanceGuard::Role::First:
      QObject::connect(s.guard.get(), &platform::InstanceGuard::activationRequested, &onActivationRequested);
      s.result = StartResult::RunningInstance;
      break;
    case platform::InstanceGuard::Role::Second:
      // Without an answer nobody came to the front: ending now would look to the user
      // as if the program did not start at all.
      s.result = s.guard->answered() ? StartResult::HandedOver : StartResult::NoAnswer;
      if (!s.guard->answered())
        s.reason = QStringLiteral("The running instance did not answer; starting without the single-instance guard");
      // Dropped only now, since the calls to answered() above still need the guard.
      s.guard.reset();
      break;
    case platform::InstanceGuard::Role::Unguarded:
      s.reason = QStringLiteral("No private folder for the single-instance guard (%1); starting without it")
                     .arg(s.guard->reason());
      s.guard.reset();
      s.result = StartResult::Unguarded;
      break;
  }
  return *s.result;
}

QString UnguardedReason() { return state().reason; }

void SetActivationHandler(std::function<void()> handler) {
  GuardState& s = state();
  s.handler = std::move(handler);
  if (s.handler && s.pendingRequest) {
    // Cleared before the call, so a handler that installs another one does not set off the same
    // request twice.
    s.pendingRequest = false;
    s.handler();
  }
}

void StopSingleInstanceGuard() {
  GuardState& s = state();
  s.guard.reset();
  s.result.reset();
  s.handler = nullptr;
  s.pendingRequest = false;
  s.reason.clear();
}

}  // namespace MultInst
