#include "event_hub.hpp"

namespace tavlo {

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool EventHub::listen(std::int64_t id, std::string event, std::optional<std::string> target) {
  std::lock_guard lock(mutex_);
  return listeners_.try_emplace(id, Listener{std::move(event), std::move(target)}).second;
}

void EventHub::unlisten(std::int64_t id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

std::size_t EventHub::emit(std::string_view event, const Json& payload, const std::optional<std::string>& target) {
  Json ids = Json::array();
  // The lock is held across deliver() so that events emitted concurrently reach the sink (whose
  // order the page keeps) in the same order in which they took the lock.
  std::lock_guard lock(mutex_);
  for (const auto& [id, l] : listeners_) {
    if (l.event != event) continue;
    if (target && l.target && *l.target != *target) continue;
    ids.push_back(id);
  }
  if (ids.empty()) return 0;
  sink_->deliver(Json{{"kind", "event"}, {"event", event}, {"payload", payload}, {"ids", ids}}.dump());
  return ids.size();
}

void EventHub::reset() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

}  // namespace tavlo
