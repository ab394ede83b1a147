// A test program built with ThreadSanitizer (-fsanitize=thread) starts its other processes as
// forks. Qt starts a process (QProcess) with clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory, on the thread that started it, until it executes the program. The
// sanitizer of this system's compiler (GCC 12) takes that clone for a fork and does its
// after-fork bookkeeping in the child as well as in the parent -- in the child on the parent's
// own thread state, which it shares -- so the parent's thread ends with its count of ignored
// calls at -1: from then on the sanitizer sees none of that thread's locks and reports a race
// on everything they guard (every watch of a replaced settings file, for one). Such a clone
// goes on here without sharing the parent's memory, as a fork, which the sanitizer tells apart.
#include "support/sanitized_children.h"

#if defined(__SANITIZE_THREAD__)
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  pid_t* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  pid_t* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  // The sanitizer's own clone, which hands the call on to the system's.
  static const Clone next = reinterpret_cast<Clone>(::dlsym(RTLD_NEXT, "clone"));
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
    flags &= ~(CLONE_VM | CLONE_VFORK);
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

void KeepSanitizedChildren() {}
