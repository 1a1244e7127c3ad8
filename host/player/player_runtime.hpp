#pragma once
// The player's own small asio pool. The host runs command handlers as blocking calls on its task
// pool; the player's coroutines (starts, sends, the connection loop, event pumps) run here, so a
// handler waiting for its answer never starves the work it waits for.
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include <thread>
#include <vector>

namespace tavlo::player {

class PlayerRuntime {
 public:
  explicit PlayerRuntime(int threads = 2) : work_(asio::make_work_guard(io_)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~PlayerRuntime() {
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) thread.join();
  }
  PlayerRuntime(const PlayerRuntime&) = delete;
  PlayerRuntime& operator=(const PlayerRuntime&) = delete;

  asio::any_io_executor executor() { return io_.get_executor(); }

  // Runs a coroutine here and blocks the calling thread until it answers.
  template <typename T>
  T run(asio::awaitable<T> task) {
    return asio::co_spawn(io_, std::move(task), asio::use_future).get();
  }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace tavlo::player
