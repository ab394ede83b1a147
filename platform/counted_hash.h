#pragma once
// A hash table that counts the entries it is asked about or walks through: each look-up,
// insertion and removal is one step, and so is every entry an iteration passes. The count is
// the table's own, so a walk over every entry to find one shows in it whatever code does
// the walking: tests tell by it that a book's upkeep grows with the work asked, not with
// the book's size.

#include <QHash>
#include <QList>

namespace platform {

template <class Key, class T>
class CountedHash {
  using Table = QHash<Key, T>;

 public:
  // Steps are added to *steps, which must outlive the table.
  explicit CountedHash(quint64* steps) : steps_(steps) {}

  class iterator {
   public:
    iterator() = default;
    const Key& key() const { return it_.key(); }
    T& value() const { return it_.value(); }
    T& operator*() const { return it_.value(); }
    T* operator->() const { return &it_.value(); }
    iterator& operator++() {
      ++*steps_;
      ++it_;
      return *this;
    }
    bool operator==(const iterator& other) const { return it_ == other.it_; }
    bool operator!=(const iterator& other) const { return it_ != other.it_; }

   private:
    friend class CountedHash;
    iterator(typename Table::iterator it, quint64* steps) : it_(it), steps_(steps) {}
    typename Table::iterator it_;
    quint64* steps_ = nullptr;
  };

  iterator begin() {
    ++*steps_;
    return iterator(table_.begin(), steps_);
  }
  iterator end() { return iterator(table_.end(), steps_); }
  iterator find(const Key& key) {
    ++*steps_;
    return iterator(table_.find(key), steps_);
  }
  // The entry of key, made empty when there is none.
  T& operator[](const Key& key) {
    ++*steps_;
    return table_[key];
  }
  void insert(const Key& key, const T& value) {
    ++*steps_;
    table_.insert(key, value);
  }
  iterator erase(iterator it) {
    ++*steps_;
    return iterator(table_.erase(it.it_), steps_);
  }
  bool contains(const Key& key) const {
    ++*steps_;
    return table_.contains(key);
  }
  // Every key: a step for each.
  QList<Key> keys() const {
    *steps_ += quint64(table_.size());
    return table_.keys();
  }
  qsizetype size() const { return table_.size(); }

 private:
  Table table_;
  quint64* steps_;
};

}  // namespace platform
