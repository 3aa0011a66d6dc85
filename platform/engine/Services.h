// A per-runtime registry of shared services (audio engine, settings, resources, interface root),
// found by type. The registry does not own them. Main thread.
#pragma once

#include <typeindex>
#include <unordered_map>

namespace qv {

class Services {
 public:
  template <class T>
  void set(T* service) {
    if (service) {
      items_[std::type_index(typeid(T))] = service;
    } else {
      items_.erase(std::type_index(typeid(T)));
    }
  }
  template <class T>
  T* get() const {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<std::type_index, void*> items_;
};

}  // namespace qv
