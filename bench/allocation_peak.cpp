#include "bench/allocation_peak.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// The counting allocator stands in front of glibc's own allocator (its __libc_* entry
// points). A sanitizer's runtime replaces the allocator itself: under the address
// sanitizer its allocation hooks count instead; under the others nothing is counted.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_COUNT_ALLOCATIONS 0
#define VANTOR_COUNT_BY_HOOKS 1
#elif defined(__SANITIZE_THREAD__)
#define VANTOR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_COUNT_ALLOCATIONS 0
#define VANTOR_COUNT_BY_HOOKS 1
#elif __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTOR_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VANTOR_COUNT_ALLOCATIONS
#define VANTOR_COUNT_ALLOCATIONS 1
#endif
#ifndef VANTOR_COUNT_BY_HOOKS
#define VANTOR_COUNT_BY_HOOKS 0
#endif
#if VANTOR_COUNT_BY_HOOKS
// The sanitizer runtime's interface (declared here: GCC ships no header of it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

// Signed: under the sanitizer's hooks, blocks made before they were installed are counted
// when they are freed, not when they were made.
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

[[maybe_unused]] void AddedBytes(std::size_t size) {
  const long long added = static_cast<long long>(size);
  const long long now = g_current.fetch_add(added, std::memory_order_relaxed) + added;
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

[[maybe_unused]] void Added(void* p) {
  if (p) AddedBytes(malloc_usable_size(p));
}

#if VANTOR_COUNT_BY_HOOKS
// The sanitizer calls these for every allocation of the process and before every release.
void HookedMalloc(const volatile void* p, std::size_t size) {
  if (p) AddedBytes(size);
}
void HookedFree(const volatile void* p) {
  if (p)
    g_current.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)),
                        std::memory_order_relaxed);
}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(HookedMalloc, HookedFree) != 0;
#endif

[[maybe_unused]] void Removed(void* p) {
  if (p) g_current.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

namespace allocation_peak {

bool Counting() {
#if VANTOR_COUNT_BY_HOOKS
  return g_hooked;
#else
  return VANTOR_COUNT_ALLOCATIONS != 0;
#endif
}

namespace {
long long g_base = 0;
}

void Reset() {
  g_base = g_current.load(std::memory_order_relaxed);
  g_peak.store(g_base, std::memory_order_relaxed);
}

std::size_t PeakSinceReset() {
  const long long peak = g_peak.load(std::memory_order_relaxed);
  return peak > g_base ? std::size_t(peak - g_base) : 0;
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
  g_current.fetch_sub(static_cast<long long>(before), std::memory_order_relaxed);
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
