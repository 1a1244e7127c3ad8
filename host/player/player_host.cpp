/*
 * Runs the player's life over an IPC endpoint and keeps its state in the shared MpvState. start
 * spawns the resolved executable with the endpoint's name and retries the connection. It then
 * writes the property subscriptions, stores the write half and the process, and spawns the event
 * pump. command and set_property number their messages from next_request_id and go through
 * send_json, which writes and flushes one whole line while holding writer_lock. stop sends quit,
 * drops the writer so that later sends fail, and then ends the stored process. A stored writer is
 * what start and send_json take to mean "running".
 */
#include "player_host.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <thread>

#include "ipc_messages.hpp"
#include "linux/unix_endpoint.hpp"
#include "player_log.hpp"
#include "player_path.hpp"

namespace tavlo::player {

using nlohmann::json;

// The first try is immediate, and a pause follows every failure, including the last one. With the
// default 80 attempts 100 ms apart, that is about 8 s before it gives up, which the
// never-listening test measures. If attempts is zero or less, the loop never runs and the
// placeholder text comes back as the error.
asio::awaitable<ConnectAttempt> connect_player(PlayerEndpoint& endpoint, long expected_peer, ConnectPolicy policy) {
  asio::steady_timer pause(co_await asio::this_coro::executor);
  std::string last_error = "žádný pokus o připojení";
  for (int attempt = 0; attempt < policy.attempts; ++attempt) {
    auto result = co_await endpoint.connect_once(expected_peer);
    if (result.connection) co_return result;
    last_error = std::move(result.error);
    pause.expires_after(policy.pause);
    co_await pause.async_wait(asio::use_awaitable);
  }
  co_return ConnectAttempt{std::nullopt, last_error};
}

PlayerHost::PlayerHost(asio::any_io_executor executor, MpvState& state, PlayerHostSettings settings)
    : executor_(std::move(executor)), state_(state), settings_(std::move(settings)) {
  // Only settings left unset are filled, so an endpoint, resolver or sink supplied by the caller
  // is kept. emit becomes a no-op, so the pump can always call it.
  if (!settings_.endpoint) settings_.endpoint = make_default_endpoint();
  if (!settings_.resolve_path) settings_.resolve_path = [] { return resolve_player_path(); };
  if (!settings_.emit) settings_.emit = [](std::string_view, const json&) {};
}

asio::awaitable<PlayerResult> PlayerHost::start() {
  // The lock is held across spawn, connect and subscribe. A second concurrent start therefore
  // waits here, then finds the stored writer and succeeds without launching anything. A writer
  // whose connection has died still counts as running until stop.
  auto writer_guard = co_await state_.writer_lock.lock();
  if (state_.writer) co_return PlayerResult::success();

  player_log("start: spouštím nový proces");
  PlayerEndpoint& endpoint = *settings_.endpoint;
  std::optional<std::int64_t> window;
  if (settings_.main_window_handle) window = settings_.main_window_handle();

  // The endpoint is prepared before spawning, so no process is started when it cannot be set up.
  if (auto ready = endpoint.prepare(); !ready.ok()) co_return PlayerResult::failure("nepodařilo se připojit k mpv: " + *ready.error);

  auto spawned = PlayerProcess::spawn(settings_.resolve_path(), player_arguments(endpoint.name(), window));
  if (!spawned.process)
    co_return PlayerResult::failure("mpv se nepodařilo spustit (" + spawned.error + "). Je v PATH, nebo nastav MPV_PATH?");
  PlayerProcess process = std::move(*spawned.process);

  // The child's id is passed as the expected peer. The impostor test shows that a listener owned
  // by another process is refused and never written to.
  auto attempt = co_await connect_player(endpoint, process.id(), settings_.connect_policy);
  if (!attempt.connection) {
    player_log("IPC selhalo: " + attempt.error + " — ukončuji osiřelý proces");
    // Without this, a failed connect would leave the spawned child running with no handle stored
    // anywhere.
    process.terminate_and_wait();
    co_return PlayerResult::failure("nepodařilo se připojit k mpv: " + attempt.error);
  }
  player_log("IPC připojeno");
  Connection connection = std::move(*attempt.connection);

  // A failed subscription is only logged and start still succeeds. These lines reach the wire
  // before any command, which the fake-player tests check byte for byte.
  for (const auto& property : OBSERVED_PROPERTIES) {
    if (auto error = co_await connection.writer->write_all(serialize_line(observe_message(property))))
      player_log("odběr " + std::string(property.name) + " selhal: " + error.message());
  }
  (void)connection.writer->flush();

  // The writer is published only after the subscriptions are flushed, so any send_json waiting on
  // writer_lock writes after them.
  state_.writer = std::move(connection.writer);
  {
    std::lock_guard child_guard(state_.child_lock);
    state_.child = std::move(process);  // an older handle is released, its process left alone
  }
  writer_guard.release();

  // The read half moves into a detached pump on the host's executor, and the pump reports events
  // and the exit through emit.
  asio::co_spawn(executor_, event_pump(std::move(connection.reader), settings_.emit), asio::detached);
  // The embed thread runs only when a handle was read and a callback is set. A handle read at
  // start also put "--wid" on the command line.
  if (window && settings_.embed_player_window) std::thread(settings_.embed_player_window, *window).detach();
  co_return PlayerResult::success();
}

asio::awaitable<PlayerResult> PlayerHost::send_json(const json& message) {
  auto writer_guard = co_await state_.writer_lock.lock();
  if (!state_.writer) co_return PlayerResult::failure("mpv neběží");
  std::string line = serialize_line(message);
  if (auto error = co_await state_.writer->write_all(line)) {
    player_log("zápis selhal: " + error.message());
    co_return PlayerResult::failure("zápis do mpv selhal: " + error.message());
  }
  if (auto error = state_.writer->flush()) co_return PlayerResult::failure(error.message());
  co_return PlayerResult::success();
}

asio::awaitable<PlayerResult> PlayerHost::command(json args) {
  // The number is taken before send_json checks for a writer, so a refused command still uses one
  // up, as the tests count.
  std::uint64_t id = state_.next_request_id.fetch_add(1);
  co_return co_await send_json(command_message(std::move(args), id));
}

asio::awaitable<PlayerResult> PlayerHost::set_property(std::string name, json value) {
  std::uint64_t id = state_.next_request_id.fetch_add(1);
  co_return co_await send_json(set_property_message(name, std::move(value), id));
}

asio::awaitable<PlayerResult> PlayerHost::stop() {
  (void)co_await send_json(quit_message());
  {
    // Resetting under writer_lock lets a send already writing finish its line. Every send after
    // this fails until the next start.
    auto writer_guard = co_await state_.writer_lock.lock();
    state_.writer.reset();
  }
  std::lock_guard child_guard(state_.child_lock);
  // A second stop finds no child here and still returns success.
  if (state_.child) {
    PlayerProcess process = std::move(*state_.child);
    state_.child.reset();
    // Give the player a moment to quit on its own before it is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    process.terminate_and_wait();
  }
  co_return PlayerResult::success();
}

std::optional<long> PlayerHost::player_process_id() {
  std::lock_guard child_guard(state_.child_lock);
  if (!state_.child) return std::nullopt;
  return state_.child->id();
}

}  // namespace tavlo::player
