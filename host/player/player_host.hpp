#pragma once
// The player supervisor and its IPC channel: the four player commands of the page.
//   start        finds and starts the player, connects, subscribes, starts the pump and embedding
//   command      {"command":ARGS,"request_id":N}
//   set_property {"command":["set_property",NAME,VALUE],"request_id":N}
//   stop         quit, drop the write half, end the process
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "endpoint.hpp"
#include "event_pump.hpp"
#include "mpv_state.hpp"
#include "player_result.hpp"

namespace tavlo::player {

struct ConnectPolicy {
  int attempts = 80;
  std::chrono::milliseconds pause{100};
};

// Tries the endpoint up to `policy.attempts` times, the first at once; gives the last error's text.
asio::awaitable<ConnectAttempt> connect_player(PlayerEndpoint& endpoint, long expected_peer, ConnectPolicy policy);

struct PlayerHostSettings {
  EventSink emit;  // thread-safe delivery of "mpv://event" and "mpv://exit" to the page
  // The main window's native handle, read at each start; nullopt starts the player without "--wid".
  std::function<std::optional<std::int64_t>()> main_window_handle;
  // Puts the player's picture beneath the page; run on a thread of its own after a start.
  std::function<void(std::int64_t)> embed_player_window;
  std::shared_ptr<PlayerEndpoint> endpoint;    // defaults to this host's Unix socket
  std::function<std::string()> resolve_path;  // defaults to resolve_player_path
  ConnectPolicy connect_policy;
};

class PlayerHost {
 public:
  PlayerHost(asio::any_io_executor executor, MpvState& state, PlayerHostSettings settings);

  asio::awaitable<PlayerResult> start();
  asio::awaitable<PlayerResult> stop();
  asio::awaitable<PlayerResult> command(nlohmann::json args);
  asio::awaitable<PlayerResult> set_property(std::string name, nlohmann::json value);
  asio::awaitable<PlayerResult> send_json(const nlohmann::json& message);

  // The process id of the stored player, when one is stored.
  std::optional<long> player_process_id();
  const PlayerEndpoint& endpoint() const { return *settings_.endpoint; }

 private:
  asio::any_io_executor executor_;
  MpvState& state_;
  PlayerHostSettings settings_;
};

}  // namespace tavlo::player
