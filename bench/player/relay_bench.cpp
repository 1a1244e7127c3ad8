// 1. Relay throughput: "property-change" lines written into the player's socket as fast as the
//    writer can, counted where the host hands them to the page (payload re-serialised, as the
//    page delivery does).
// 2. Host CPU while a player sends 60 "time-pos" events a second through a started supervisor.
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/local/stream_protocol.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <asio/thread_pool.hpp>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "event_pump.hpp"
#include "linux/unix_endpoint.hpp"
#include "player_host.hpp"

using namespace tavlo::player;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Adapts one end of the socket pair to the ReadHalf interface that event_pump reads, so the pump
// sees a plain byte stream as from a player socket.
class SocketReader final : public ReadHalf {
 public:
  explicit SocketReader(asio::local::stream_protocol::socket s) : socket_(std::move(s)) {}
  asio::awaitable<std::size_t> read_some(asio::mutable_buffer buffer, std::error_code& error) override {
    // redirect_error stores a failure or end of stream in `error` instead of throwing; the writer
    // closing its end is what ends the pump.
    co_return co_await socket_.async_read_some(buffer, asio::redirect_error(asio::use_awaitable, error));
  }

 private:
  asio::local::stream_protocol::socket socket_;
};

// Shared by the sink on a pool thread and the bench thread waiting on `changed`; every field is
// touched only under `mutex`.
struct Counter {
  std::mutex mutex;
  std::condition_variable changed;
  long events = 0;
  bool exited = false;
  std::size_t bytes = 0;

  EventSink sink() {
    // Every payload, the exit one included, adds its serialised length to `bytes`; only other
    // names count as events.
    return [this](std::string_view name, const nlohmann::json& payload) {
      std::string delivered = payload.dump();  // what the page delivery does with each payload
      std::lock_guard lock(mutex);
      bytes += delivered.size();
      if (name != "mpv://exit") {
        ++events;
        return;
      }
      // Set under the lock before notifying, so the predicate wait cannot miss an exit that
      // arrives before it starts waiting.
      exited = true;
      changed.notify_all();  // only the end wakes the waiting bench thread
    };
  }
};

// User plus system time of the whole process in seconds, summed over all its threads, so the
// writer and pool threads are included.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Sends `count` lines and measures wall time and CPU from before the pump starts until the sink
// sees the exit event.
void relay_throughput(long count) {
  asio::thread_pool pool(2);
  int fds[2];
  // Returns without printing if the socket pair cannot be made.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
  asio::local::stream_protocol::socket reader(pool, asio::local::stream_protocol(), fds[0]);
  Counter counter;
  auto began = Clock::now();
  double cpu_began = cpu_seconds();
  // The pump owns the reader end; clock and CPU start before this spawn, so writer start-up is
  // part of the figure.
  asio::co_spawn(pool, event_pump(std::make_unique<SocketReader>(std::move(reader)), counter.sink()), asio::detached);
  std::thread writer([&] {
    std::string batch;
    for (long i = 0; i < count; ++i) {
      // One JSON object per line; for i = 2 the data field is std::to_string(0.032), "0.032000".
      batch += R"({"event":"property-change","id":1,"name":"time-pos","data":)" + std::to_string(i * 0.016) + "}\n";
      // Lines collect into batches just over 16 KiB and the last line flushes the rest; with count
      // 0 nothing is written and the writer only closes its end, which ends the pump.
      if (batch.size() > 16384 || i + 1 == count) {
        std::size_t sent = 0;
        while (sent < batch.size()) sent += std::max<ssize_t>(0, ::write(fds[1], batch.data() + sent, batch.size() - sent));
        batch.clear();
      }
    }
    ::close(fds[1]);
  });
  {
    std::unique_lock lock(counter.mutex);
    // Waits for the exit event; the predicate covers spurious wakeups and an exit that came first.
    counter.changed.wait(lock, [&] { return counter.exited; });
  }
  // Timing stops at exit, before the joins, so thread teardown is not measured.
  double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  double cpu = cpu_seconds() - cpu_began;
  writer.join();
  // Joining the pool lets the pump coroutine finish before `counter` goes out of scope.
  pool.join();
  std::printf("pump->page relay: %ld events in %.3f s = %.0f events/s (process CPU %.3f s incl. the writer)\n",
              counter.events, seconds, counter.events / seconds, cpu);
}

// Runs a started host against a fake player set up through environment variables: 60 events a
// second for `seconds` seconds, after which the player closes.
void cpu_at_sixty_per_second(int seconds) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the array must be writable; the player's
  // socket directory lives under it and is removed at the end.
  char pattern[] = "/tmp/tavlo-bench-XXXXXX";
  std::filesystem::path dir = ::mkdtemp(pattern);
  ::setenv("FAKE_PLAYER_DIR", dir.c_str(), 1);
  ::setenv("FAKE_PLAYER_RATE", "60", 1);
  ::setenv("FAKE_PLAYER_COUNT", std::to_string(60 * seconds).c_str(), 1);
  ::setenv("FAKE_PLAYER_THEN", "close", 1);

  asio::thread_pool pool(2);
  MpvState state;
  Counter counter;
  PlayerHostSettings settings;
  settings.emit = counter.sink();
  settings.endpoint = make_unix_endpoint(dir / "run" / "tavlo-mpv-bench");
  // The host launches the fake player binary named at build time instead of resolving a player.
  settings.resolve_path = [] { return std::string(TAVLO_FAKE_PLAYER); };
  PlayerHost host(pool.get_executor(), state, std::move(settings));
  // Blocks until start completes on the pool; a failure prints its text and skips this bench.
  auto started = asio::co_spawn(pool, host.start(), asio::use_future).get();
  if (!started.ok()) {
    std::printf("start failed: %s\n", started.error->c_str());
    return;
  }
  // Measurement begins only after a successful start, so launching the player is left out of the
  // CPU figure.
  double cpu_began = cpu_seconds();
  auto began = Clock::now();
  {
    std::unique_lock lock(counter.mutex);
    counter.changed.wait(lock, [&] { return counter.exited; });
  }
  double wall = std::chrono::duration<double>(Clock::now() - began).count();
  double cpu = cpu_seconds() - cpu_began;
  // The host is stopped and awaited before the pool is joined and the directory removed.
  asio::co_spawn(pool, host.stop(), asio::use_future).get();
  pool.join();
  std::filesystem::remove_all(dir);
  // For 0.05 s of CPU over 10 s of wall time this prints 0.50% of one core.
  std::printf("host CPU relaying 60 time-pos events/s: %ld events in %.2f s, CPU %.3f s = %.2f%% of one core\n",
              counter.events, wall, cpu, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults are 500000 events and 10 seconds; the two benches run one after the other.
  long count = argc > 1 ? std::atol(argv[1]) : 500000;
  int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  relay_throughput(count);
  cpu_at_sixty_per_second(seconds);
  return 0;
}
