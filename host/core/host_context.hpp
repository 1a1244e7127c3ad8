/*
 * Implements CommandContext for the host by holding what commands reach: the pool executor, a
 * poster to the main thread, the page sink, an EventHub on that sink, the state registry, the
 * resource table and the main window's native handle. Commands use the interface; the shell calls
 * events() and set_main_window_handle() directly.
 */
#pragma once
// The host's CommandContext: the task pool, the main-thread poster, the page's events and state.
#include <atomic>
#include <functional>
#include <memory>

#include "command_context.hpp"
#include "event_hub.hpp"

namespace tavlo {

class HostContext final : public CommandContext {
 public:
  using MainPoster = std::function<void(std::function<void()>)>;

  // sink_ is declared before events_, so it is copied first and events_ then takes the moved
  // pointer; reordering the members would leave sink_ empty.
  HostContext(asio::any_io_executor executor, MainPoster post_main, std::shared_ptr<PageSink> sink)
      : executor_(std::move(executor)), post_main_(std::move(post_main)), sink_(sink), events_(std::move(sink)) {}

  // Returns true once the name is valid, even when no listener hears the event.
  bool emit(std::string_view event, Json payload) override {
    if (!valid_event_name(event)) return false;
    events_.emit(event, payload, std::nullopt);
    return true;
  }
  std::optional<std::uint64_t> main_window_handle() const override {
    // Zero means no handle stored yet; the atomic lets pool threads read what the main thread
    // stores.
    const auto h = window_handle_.load();
    return h == 0 ? std::nullopt : std::optional<std::uint64_t>(h);
  }
  void post_to_main(std::function<void()> task) override { post_main_(std::move(task)); }
  asio::any_io_executor executor() override { return executor_; }
  StateRegistry& states() override { return states_; }
  ResourceTable& resources() override { return resources_; }
  std::shared_ptr<ChannelSender> channel(const Json& argument) override {
    // at() throws when the argument has no "__tavloChannel" member.
    return std::make_shared<ChannelSender>(argument.at("__tavloChannel").get<std::int64_t>(), sink_);
  }

  EventHub& events() { return events_; }
  void set_main_window_handle(std::uint64_t handle) { window_handle_.store(handle); }

 private:
  asio::any_io_executor executor_;
  MainPoster post_main_;
  std::shared_ptr<PageSink> sink_;
  EventHub events_;
  StateRegistry states_;
  ResourceTable resources_;
  std::atomic<std::uint64_t> window_handle_{0};
};

}  // namespace tavlo
