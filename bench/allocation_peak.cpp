#include "bench/allocation_peak.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// The counting allocator stands in front of glibc's own allocator (its __libc_* entry
// points). A sanitizer's runtime replaces the allocator itself, so there nothing is counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTOR_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VANTOR_COUNT_ALLOCATIONS
#define VANTOR_COUNT_ALLOCATIONS 1
#endif

namespace {

std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

[[maybe_unused]] void Added(void* p) {
  if (!p) return;
  const std::size_t now = g_current.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

[[maybe_unused]] void Removed(void* p) {
  if (p) g_current.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

}  // namespace

namespace allocation_peak {

bool Counting() { return VANTOR_COUNT_ALLOCATIONS != 0; }

namespace {
std::size_t g_base = 0;
}

void Reset() {
  g_base = g_current.load(std::memory_order_relaxed);
  g_peak.store(g_base, std::memory_order_relaxed);
}

std::size_t PeakSinceReset() {
  const std::size_t peak = g_peak.load(std::memory_order_relaxed);
  return peak > g_base ? peak - g_base : 0;
}

}  // namespace allocation_peak

#if VANTOR_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  Added(p);
  return p;
}

void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  Added(p);
  return p;
}

void* realloc(void* old, std::size_t size) {
  const std::size_t before = old ? malloc_usable_size(old) : 0;
  void* p = __libc_realloc(old, size);
  if (!p && size) return p;  // the old block stays as it was
  g_current.fetch_sub(before, std::memory_order_relaxed);
  Added(p);
  return p;
}

void free(void* p) {
  Removed(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  Added(p);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t size) { return memalign(4096, size); }
void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t(4095)); }
}
#endif
