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
  bool pendingRequest = false;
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
      // Whether or not the running instance answered in time, it holds the name: this
      // process must not start a second copy of the program's state beside it.
      s.guard.reset();
      s.result = StartResult::HandedOver;
      break;
    case platform::InstanceGuard::Role::Unguarded:
      s.guard.reset();
      s.result = StartResult::Unguarded;
      break;
  }
  return *s.result;
}

void SetActivationHandler(std::function<void()> handler) {
  GuardState& s = state();
  s.handler = std::move(handler);
  if (s.handler && s.pendingRequest) {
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
}

}  // namespace MultInst
