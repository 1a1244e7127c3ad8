#pragma once
// Where messages pushed by the host to the page go (events, channel messages).
// The shell implements it; deliver() may be called from any thread and keeps the call order.
#include <string>

namespace tavlo {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // `message` is one JSON text for the page's bridge ({"kind":"event"|"channel",...}).
  virtual void deliver(std::string message) = 0;
};

}  // namespace tavlo
