#pragma once
// The page's event listeners and the delivery of events to them. Thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "json.hpp"
#include "page_sink.hpp"

namespace tavlo {

// Letters, digits, "-", "/", ":" and "_"; not empty.
bool valid_event_name(std::string_view name);

class EventHub {
 public:
  explicit EventHub(std::shared_ptr<PageSink> sink) : sink_(std::move(sink)) {}

  // `id` is chosen by the page (unique within one page load). False when the id is taken.
  bool listen(std::int64_t id, std::string event, std::optional<std::string> target);
  void unlisten(std::int64_t id);

  // Sends to every listener of `event` whose target matches (a listener without target hears all;
  // an event without target reaches every listener of its name). Returns the number of listeners.
  // The caller validates the name.
  std::size_t emit(std::string_view event, const Json& payload, const std::optional<std::string>& target);

  // A new page load: its predecessor's listeners are gone.
  void reset();

 private:
  struct Listener {
    std::string event;
    std::optional<std::string> target;
  };
  std::shared_ptr<PageSink> sink_;
  std::mutex mutex_;
  std::map<std::int64_t, Listener> listeners_;
};

}  // namespace tavlo
