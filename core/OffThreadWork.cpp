/*
 * Keeps the gate function behind a mutex and runs a copy outside the lock, so a blocking gate does
 * not hold up SetOffThreadWorkGate.
 */
#include "core/OffThreadWork.h"

#include <mutex>

namespace {

std::mutex g_gateLock;
std::function<void()> g_gate;

}  // namespace

void SetOffThreadWorkGate(std::function<void()> Gate) {
  std::lock_guard guard(g_gateLock);
  g_gate = std::move(Gate);
}

void PassOffThreadWorkGate() {
  std::function<void()> gate;
  {
    std::lock_guard guard(g_gateLock);
    gate = g_gate;
  }
  if (gate) gate();
}
