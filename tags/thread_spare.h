#pragma once
// What the objects of a kind leave for the next one the same thread makes (emptied tags,
// frames, readers): lists of many files make an object per file, and each would otherwise
// allocate and free the same parts again.

template <class Parts>
class ThreadSpare {
 public:
  // The thread's parts; nullptr once the thread's own objects have ended (an object ended
  // after them, a static one, keeps its parts to itself).
  static Parts* get() {
    if (gone()) return nullptr;
    thread_local Holder Held;
    return &Held.Value;
  }

 private:
  struct Holder {
    Parts Value;
    ~Holder() { gone() = true; }
  };
  static bool& gone() {
    thread_local bool Gone = false;
    return Gone;
  }
};
