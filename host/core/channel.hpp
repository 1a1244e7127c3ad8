#pragma once
// The host's end of an ordered channel to the page: messages carry sequence numbers 0, 1, 2, ...
#include <atomic>
#include <cstdint>
#include <memory>

#include "json.hpp"
#include "page_sink.hpp"

namespace tavlo {

class ChannelSender {
 public:
  ChannelSender(std::int64_t id, std::shared_ptr<PageSink> sink) : id_(id), sink_(std::move(sink)) {}

  std::int64_t id() const { return id_; }

  void send(Json value) { send_numbered(next_++, std::move(value)); }
  // The end mark; the page removes the channel after it and every message before it.
  void end() { end_numbered(next_++); }

  // Explicit sequence numbers; the page orders messages by them.
  void send_numbered(std::uint64_t seq, Json value) {
    sink_->deliver(Json{{"kind", "channel"}, {"channel", id_}, {"seq", seq}, {"value", std::move(value)}}.dump());
  }
  void end_numbered(std::uint64_t seq) {
    sink_->deliver(Json{{"kind", "channel"}, {"channel", id_}, {"seq", seq}, {"end", true}}.dump());
  }

 private:
  std::int64_t id_;
  std::shared_ptr<PageSink> sink_;
  std::atomic<std::uint64_t> next_{0};
};

}  // namespace tavlo
