// An ordered list of callbacks, the kit's event lists (button clicks, slider changes, tween
// finishes). A callback may carry a key; adding a second callback with a key already in the list
// does nothing, so wiring code can run twice without doubling a handler. Main thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qv::ui {

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  // Appends an anonymous callback; returns an id for remove().
  uint64_t add(Fn fn) { return push({}, std::move(fn)); }
  // Appends a keyed callback unless one with the same key is there; returns false then.
  bool add(const std::string& key, Fn fn) {
    if (key.empty()) {
      push({}, std::move(fn));
      return true;
    }
    if (contains(key)) return false;
    push(key, std::move(fn));
    return true;
  }
  bool contains(const std::string& key) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.key == key; });
  }
  bool remove(const std::string& key) {
    return std::erase_if(items_, [&](const Item& i) { return i.key == key; }) > 0;
  }
  bool remove(uint64_t id) {
    return std::erase_if(items_, [&](const Item& i) { return i.id == id; }) > 0;
  }
  void clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  // Runs every callback in order. A callback may change the list; the run uses the list as it
  // was when the call began.
  void invoke(Args... args) const {
    std::vector<Item> copy = items_;
    for (const Item& i : copy) {
      if (i.fn) i.fn(args...);
    }
  }

 private:
  struct Item {
    std::string key;
    uint64_t id = 0;
    Fn fn;
  };
  uint64_t push(std::string key, Fn fn) {
    uint64_t id = ++nextId_;
    items_.push_back({std::move(key), id, std::move(fn)});
    return id;
  }
  std::vector<Item> items_;
  uint64_t nextId_ = 0;
};

}  // namespace qv::ui
