#pragma once
// Shared state looked up by type: at most one instance per type for the whole run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace tavlo {

class StateRegistry {
 public:
  // Registering a type twice is a programming error: the process ends naming the type.
  template <class T, class... A>
  T& emplace(A&&... args) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = states_.try_emplace(std::type_index(typeid(T)));
    if (!inserted) {
      std::fprintf(stderr, "state type registered twice: %s\n", typeid(T).name());
      std::abort();
    }
    auto owned = std::make_shared<T>(std::forward<A>(args)...);
    it->second = owned;
    return *owned;
  }

  // The registered instance, or nullptr when the type was never registered.
  template <class T>
  T* find() const {
    std::lock_guard lock(mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tavlo
