// Wires the four player commands of the host's command table to the player supervisor.
#include <mutex>

#include "command_context.hpp"
#include "linux/video_surface.hpp"
#include "player_host.hpp"
#include "player_runtime.hpp"
#include "player_seam.hpp"

namespace tavlo::player {
namespace {

// The supervisor is made at the first command: only then is the handlers' context known.
struct PlayerCommands {
  PlayerRuntime runtime;
  // Set by attach before any handler is registered; host_for dereferences it.
  MpvState* state = nullptr;
  std::once_flag made;
  std::unique_ptr<PlayerHost> host;

  // call_once builds the host only once, even when first commands arrive together. The settings
  // capture the context of that first call, and later contexts are ignored.
  PlayerHost& host_for(CommandContext& context) {
    std::call_once(made, [&] {
      PlayerHostSettings settings;
      settings.emit = [&context](std::string_view event, const nlohmann::json& payload) { context.emit(event, payload); };
      settings.main_window_handle = [&context]() -> std::optional<std::int64_t> {
        // The window handle becomes an int64; with no handle the result is empty.
        if (auto handle = context.main_window_handle()) return static_cast<std::int64_t>(*handle);
        return std::nullopt;
      };
      settings.embed_player_window = [&context](std::int64_t window) {
        embed_player_window(window, [&context](std::function<void()> task) { context.post_to_main(std::move(task)); });
      };
      // The host gets the runtime's executor and the registered MpvState.
      host = std::make_unique<PlayerHost>(runtime.executor(), *state, std::move(settings));
    });
    return *host;
  }
};

// A failed result carries its error text into the Outcome.
Outcome answer(const PlayerResult& status) { return status.ok() ? Outcome::success() : Outcome::failure(*status.error); }

}  // namespace

void attach(CommandRegistry& commands, StateRegistry& states) {
  // One shared PlayerCommands is captured by all four handlers, so it lives as long as any of
  // them.
  auto player = std::make_shared<PlayerCommands>();
  player->state = &states.emplace<MpvState>();

  commands.set_handler("mpv_start", [player](CommandContext& context, const Json&) {
    // Each handler passes the host's awaitable to runtime.run and turns the result into an
    // Outcome.
    return answer(player->runtime.run(player->host_for(context).start()));
  });
  commands.set_handler("mpv_stop", [player](CommandContext& context, const Json&) {
    return answer(player->runtime.run(player->host_for(context).stop()));
  });
  commands.set_handler("mpv_command", [player](CommandContext& context, const Json& args) {
    // args.at throws when the key is absent, so a missing "args" is never read as null.
    return answer(player->runtime.run(player->host_for(context).command(args.at("args"))));
  });
  commands.set_handler("mpv_set_property", [player](CommandContext& context, const Json& args) {
    return answer(player->runtime.run(
        player->host_for(context).set_property(args.at("name").get<std::string>(), args.at("value"))));
  });
}

}  // namespace tavlo::player
