#pragma once
// Objects that live in the host on behalf of the page, named by a number (a resource handle).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace tavlo {

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<void> object) {
    std::lock_guard lock(mutex_);
    const auto id = next_++;
    objects_.emplace(id, std::move(object));
    return id;
  }

  template <class T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // Frees the object; false when the handle was unknown.
  bool close(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    return objects_.erase(id) == 1;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return objects_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<void>> objects_;
};

}  // namespace tavlo
