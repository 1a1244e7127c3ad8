#pragma once
// Shared pieces of the player tests: a thread pool to run the commands on, a recorder of the
// events the page would receive, and private temporary folders.
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "event_pump.hpp"

namespace tavlo::player::testing {

struct Event {
  std::string name;
  nlohmann::json payload;
};

class EventRecorder {
 public:
  EventSink sink() {
    return [this](std::string_view name, const nlohmann::json& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(name), payload});
      changed_.notify_all();
    };
  }
  bool wait_for(const std::function<bool(const std::vector<Event>&)>& done, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done(events_); });
  }
  bool wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return wait_for([](const auto& events) { return count(events, "mpv://exit") > 0; }, limit);
  }
  std::vector<Event> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  static int count(const std::vector<Event>& events, std::string_view name) {
    int n = 0;
    for (const auto& event : events) n += event.name == name;
    return n;
  }
  int count(std::string_view name) { return count(events(), name); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

class TempDir {
 public:
  TempDir() {
    // Tests point TMPDIR at their own folders; new folders always go to the original one.
    static const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "tavlo-player-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether the process still exists (a zombie counts as gone: it has ended).
inline bool process_alive(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  std::string pid_field, name, state;
  stat >> pid_field >> name >> state;
  return state != "Z" && state != "X";
}

template <typename Awaitable>
auto run_on(asio::thread_pool& pool, Awaitable&& task) {
  return asio::co_spawn(pool, std::forward<Awaitable>(task), asio::use_future).get();
}

}  // namespace tavlo::player::testing
