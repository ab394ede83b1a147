#pragma once
// The first open form of a kind, which the commands that reach "the" form of that kind use;
// a second one opened meanwhile is a dialog of its own. A form registers at the end of its
// constructor, once it is whole, and lets go first thing in its destructor.
template <class Form>
class TFirstInstance {
 public:
  static Form* Get() { return first_; }
  static void Register(Form* F) {
    if (!first_) first_ = F;
  }
  static void Unregister(const Form* F) {
    if (first_ == F) first_ = nullptr;
  }

 private:
  static inline Form* first_ = nullptr;
};
