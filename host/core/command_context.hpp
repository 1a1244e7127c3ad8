#pragma once
// What a host command handler gets from the host, and how commands are registered.
//
// A handler runs as a task on the host's task pool. It answers one JSON value or one error text
// (Outcome); it must not let an exception escape (the dispatcher turns a stray one into an error
// text, but that is a bug in the handler).
#include <asio/any_io_executor.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "channel.hpp"
#include "json.hpp"
#include "outcome.hpp"
#include "resource_table.hpp"
#include "state_registry.hpp"

namespace tavlo {

class CommandContext {
 public:
  virtual ~CommandContext() = default;

  // Sends an event to every matching listener of the page. Thread-safe; events emitted from one
  // thread arrive in the order of the calls. Names: letters, digits, "-", "/", ":", "_" only;
  // returns false (and sends nothing) for any other name.
  virtual bool emit(std::string_view event, Json payload) = 0;

  // The main window's native handle (an X11 window id on Linux) once the window is realised.
  virtual std::optional<std::uint64_t> main_window_handle() const = 0;

  // Runs `task` on the main thread (window and web view work belongs there), in posting order.
  virtual void post_to_main(std::function<void()> task) = 0;

  // The executor of the host's task pool, for a handler's own background work.
  virtual asio::any_io_executor executor() = 0;

  // Shared state by type (the player keeps its MpvState here) and resource handles.
  virtual StateRegistry& states() = 0;
  virtual ResourceTable& resources() = 0;

  // The host end of a channel that the page passed as an argument of kind Param::Kind::channel.
  virtual std::shared_ptr<ChannelSender> channel(const Json& argument) = 0;
};

// Arguments arrive decoded and checked against the command's parameters, keyed by parameter name.
using CommandHandler = std::function<Outcome(CommandContext& context, const Json& args)>;

struct CommandSpec {
  std::string name;
  std::vector<Param> params;
  CommandHandler handler;
};

// The application's own commands, found by exact, case-sensitive name.
class CommandRegistry {
 public:
  // Adds a command; a name added twice replaces nothing and returns false.
  bool add(CommandSpec spec);
  // Gives an existing command its handler; false when no such command is in the table.
  bool set_handler(std::string_view name, CommandHandler handler);
  const CommandSpec* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<CommandSpec> commands_;
};

}  // namespace tavlo
