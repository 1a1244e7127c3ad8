// The supervisor, channel and pump with Debian's real mpv (run under Xvfb; the test configuration
// folder gives mpv the software renderer, never the product's command line).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <thread>

#include "linux/unix_endpoint.hpp"
#include "player_host.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::Event;
using testing::EventRecorder;
using testing::run_on;

// Runs PlayerHost against a real mpv process. MPV_HOME points at a per-test configuration with
// software rendering and null audio, and TMPDIR points at the per-test folder, where log() reads
// tavlo-mpv.log. The suite makes one sample clip with ffmpeg. Each test then creates the host
// lazily, with an event recorder as its sink and a Unix endpoint under its folder, and drives its
// coroutines on a two-thread pool through run_on. The tests check subscription answers, playback,
// pausing, stopping, concurrent starts, an outside kill and the MPV_PATH setting, using helpers
// that scan recorded events and count live mpv children through /proc.
bool has_property_change(const std::vector<Event>& events, const std::string& name,
                         const std::function<bool(const json&)>& data_ok = [](const json&) { return true; }) {
  for (const auto& e : events) {
    // Only property-change events with the given name count. A missing "data" field reaches
    // data_ok as a null json, so a value check such as is_number() rejects it.
    if (e.name == "mpv://event" && e.payload.value("event", "") == "property-change" && e.payload.value("name", "") == name &&
        data_ok(e.payload.contains("data") ? e.payload["data"] : json()))
      return true;
  }
  return false;
}

bool has_event(const std::vector<Event>& events, const std::string& kind) {
  for (const auto& e : events)
    if (e.name == "mpv://event" && e.payload.value("event", "") == kind) return true;
  return false;
}

// Children of this test process that run mpv.
int running_players() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state;
    long parent = 0;
    // /proc/<pid>/stat begins with the pid, the command name in parentheses, the state letter and
    // the parent pid. Entries under /proc that are not processes fail to open or parse and are
    // skipped.
    if (!(stat >> pid >> name >> state >> parent)) continue;
    // Zombies (state "Z") are left out, so an mpv that has exited but is not yet reaped does not
    // count. The comparison adds 1 or 0.
    count += name == "(mpv)" && parent == ::getpid() && state != "Z";
  }
  return count;
}

class RealMpvTest : public ::testing::Test {
 protected:
  // The sample is built once per suite: 20 seconds of magenta video with a 440 Hz tone, which the
  // duration check below relies on (more than 19 seconds).
  static void SetUpTestSuite() {
    // Allocated with new because the folder must live across all tests of the suite.
    // TearDownTestSuite deletes it.
    media_ = new testing::TempDir();
    sample_ = (media_->path() / "sample.mkv").string();
    std::string make = "ffmpeg -v error -y -f lavfi -i color=c=0xff00ff:s=320x240:r=25:d=20 -f lavfi -i sine=f=440:d=20 "
                       "-c:v mpeg4 -q:v 3 -c:a aac -shortest '" + sample_ + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << "ffmpeg could not make the sample";
  }
  static void TearDownTestSuite() { delete media_; }

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb (xvfb-run -a)";
    std::filesystem::create_directories(dir_.path() / "mpv-config");
    // Software rendering and null audio let mpv run with only a virtual X display and no sound
    // device.
    std::ofstream(dir_.path() / "mpv-config" / "mpv.conf") << "gpu-sw=yes\nao=null\n";
    ::setenv("MPV_HOME", (dir_.path() / "mpv-config").c_str(), 1);
    // Saved so that TearDown can restore TMPDIR, or unset it if it was never set.
    if (const char* tmp = std::getenv("TMPDIR")) saved_tmpdir_ = tmp;
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
    ::unsetenv("MPV_PATH");
  }
  void TearDown() override {
    // The host is stopped before the pool is joined, because stop() itself runs on the pool.
    // join() then waits for any remaining work.
    if (host_) run_on(pool_, host_->stop());
    pool_.join();
    ::unsetenv("MPV_PATH");
    if (saved_tmpdir_) ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  // Created on first use, so environment changes a test makes first, such as MPV_PATH, are already
  // in place when the host is built. The endpoint name carries this process's pid.
  PlayerHost& host() {
    if (!host_) {
      PlayerHostSettings settings;
      settings.emit = events_.sink();
      settings.endpoint = make_unix_endpoint(dir_.path() / "run" / ("tavlo-mpv-" + std::to_string(::getpid())));
      host_.emplace(pool_.get_executor(), state_, std::move(settings));
    }
    return *host_;
  }
  bool wait(const std::function<bool(const std::vector<Event>&)>& done, std::chrono::milliseconds limit = 15s) {
    return events_.wait_for(done, limit);
  }
  std::string log() { return testing::read_file(dir_.path() / "tavlo-mpv.log"); }

  static testing::TempDir* media_;
  static std::string sample_;
  testing::TempDir dir_;
  std::optional<std::string> saved_tmpdir_;
  asio::thread_pool pool_{2};
  MpvState state_;
  EventRecorder events_;
  // Declared last so it is destroyed first, before the recorder, state and pool it was built with.
  std::optional<PlayerHost> host_;
};

testing::TempDir* RealMpvTest::media_ = nullptr;
std::string RealMpvTest::sample_;

TEST_F(RealMpvTest, PlaysASampleRelaysItsEventsAndStopsForGood) {
  ASSERT_TRUE(run_on(pool_, host().start()).ok());
  // The player answers each subscription with the property's current value.
  EXPECT_TRUE(wait([](const auto& events) {
    for (const char* name : {"time-pos", "duration", "pause", "volume", "mute", "speed", "paused-for-cache", "track-list"})
      if (!has_property_change(events, name)) return false;
    return true;
  })) << "not every subscription was answered";

  // "replace" loads the sample in place of whatever the idle player holds.
  ASSERT_TRUE(run_on(pool_, host().command(json::array({"loadfile", sample_, "replace"}))).ok());
  EXPECT_TRUE(wait([](const auto& events) { return has_event(events, "file-loaded"); }));
  // A time-pos above 0.3 seconds shows that playback actually advanced, not just that the file
  // opened.
  EXPECT_TRUE(wait([](const auto& events) {
    return has_property_change(events, "time-pos", [](const json& d) { return d.is_number() && d.get<double>() > 0.3; });
  })) << "playback did not advance";
  EXPECT_TRUE(wait([](const auto& events) {
    return has_property_change(events, "duration", [](const json& d) { return d.is_number() && d.get<double>() > 19.0; });
  }));

  ASSERT_TRUE(run_on(pool_, host().set_property("pause", true)).ok());
  EXPECT_TRUE(wait([](const auto& events) {
    return has_property_change(events, "pause", [](const json& d) { return d == true; });
  }));
  EXPECT_EQ(state_.next_request_id.load(), 102u);

  auto pid = host().player_process_id();
  ASSERT_TRUE(pid.has_value());
  // After stop: exactly one exit event, even after a 300 ms grace period for a late duplicate. The
  // process must be gone, no mpv child may remain, and commands fail with the not-running error.
  ASSERT_TRUE(run_on(pool_, host().stop()).ok());
  ASSERT_TRUE(events_.wait_for_exit());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(events_.count("mpv://exit"), 1);
  EXPECT_FALSE(testing::process_alive(*pid));
  EXPECT_EQ(running_players(), 0);
  EXPECT_EQ(run_on(pool_, host().command(json::array({"stop"}))).error, "mpv neběží");
  // Exactly the two lines of a single start, so the player was never launched a second time.
  EXPECT_EQ(log(), "start: spouštím nový proces\nIPC připojeno\n");
}

TEST_F(RealMpvTest, TwoStartsAtOnceStartOneProcess) {
  host();
  // Both start coroutines are spawned on the same host without waiting, so they can overlap. The
  // test expects one process and a single start in the log.
  auto first = asio::co_spawn(pool_, host().start(), asio::use_future);
  auto second = asio::co_spawn(pool_, host().start(), asio::use_future);
  EXPECT_TRUE(first.get().ok());
  EXPECT_TRUE(second.get().ok());
  EXPECT_EQ(running_players(), 1);
  EXPECT_EQ(log(), "start: spouštím nový proces\nIPC připojeno\n");
}

TEST_F(RealMpvTest, PlayerKilledFromOutsideEndsThePumpAndFailsTheNextWrite) {
  ASSERT_TRUE(run_on(pool_, host().start()).ok());
  auto pid = host().player_process_id();
  ASSERT_TRUE(pid.has_value());
  ::kill(static_cast<pid_t>(*pid), SIGKILL);
  ASSERT_TRUE(events_.wait_for_exit());
  auto status = run_on(pool_, host().command(json::array({"cycle", "pause"})));
  ASSERT_FALSE(status.ok());
  // Only the prefix is checked, because the rest of the message depends on the system error
  // reported for the write.
  EXPECT_EQ(status.error->rfind("zápis do mpv selhal: ", 0), 0u) << *status.error;
  // Until a stop, the dead connection counts as a running player.
  EXPECT_TRUE(run_on(pool_, host().start()).ok());
  // The pid reported is still the killed process's, so this start did not launch a new one.
  EXPECT_EQ(host().player_process_id(), pid);
}

struct MpvPathCase {
  const char* name;
  const char* mpv_path;  // nullptr: a missing file in the test folder
  bool starts;
  friend void PrintTo(const MpvPathCase& c, std::ostream* out) { *out << c.name; }
};

class MpvPathSetting : public RealMpvTest, public ::testing::WithParamInterface<MpvPathCase> {};

TEST_P(MpvPathSetting, DecidesWhichPlayerRuns) {
  // A null mpv_path is turned into a path inside a folder that does not exist, so the executable
  // is surely missing.
  std::string value = GetParam().mpv_path ? GetParam().mpv_path : (dir_.path() / "missing" / "mpv").string();
  ::setenv("MPV_PATH", value.c_str(), 1);
  // The host is created here, after MPV_PATH is set.
  auto status = run_on(pool_, host().start());
  if (GetParam().starts) {
    EXPECT_TRUE(status.ok()) << status.error.value_or("");
    EXPECT_EQ(running_players(), 1);
  } else {
    // The expected message carries the system error text for a missing file. Because a set path is
    // not replaced by another candidate, no player runs.
    EXPECT_EQ(status.error, "mpv se nepodařilo spustit (No such file or directory). Je v PATH, nebo nastav MPV_PATH?");
    EXPECT_EQ(running_players(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, MpvPathSetting,
                         ::testing::Values(MpvPathCase{"empty_goes_on_to_the_next_candidate", "", true},
                                           MpvPathCase{"names_the_player", "/usr/bin/mpv", true},
                                           MpvPathCase{"missing_file_is_not_replaced", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo::player
