// The four player commands as the page reaches them: through the host's bridge dispatch and
// command table, with the real mpv (under Xvfb) and the host's event delivery to the page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <asio/thread_pool.hpp>
#include <future>
#include <thread>

#include "bridge.hpp"
#include "host_context.hpp"
#include "mpv_state.hpp"
#include "player_commands.hpp"
#include "player_seam.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The page's end of the bridge: every message the host pushes to it.
class RecordingPage final : public PageSink {
 public:
  // Each pushed message is parsed as JSON and then every waiter is woken.
  void deliver(std::string message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(json::parse(message));
    changed_.notify_all();
  }
  // The predicate is evaluated under the lock on every wake. The call returns false if the
  // predicate still fails after limit, which defaults to 15 s.
  bool wait_for(const std::function<bool(const std::vector<json>&)>& done, std::chrono::milliseconds limit = 15s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done(messages_); });
  }
  std::vector<json> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<json> messages_;
};

int count_events(const std::vector<json>& messages, const std::string& name) {
  int n = 0;
  // A message without an "event" key compares its empty default and so is not counted.
  for (const auto& m : messages) n += m.value("event", "") == name;
  return n;
}

class BridgeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real player needs an X display, so without one the setup fails at once.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb (xvfb-run -a)";
    std::filesystem::create_directories(dir_.path() / "mpv-config");
    // MPV_HOME points the player at this config, which selects software rendering and the null
    // audio output.
    std::ofstream(dir_.path() / "mpv-config" / "mpv.conf") << "gpu-sw=yes\nao=null\n";
    ::setenv("MPV_HOME", (dir_.path() / "mpv-config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);  // the endpoint's private folder
    ::unsetenv("MPV_PATH");
    sample_ = (dir_.path() / "sample.mkv").string();
    // The lavfi colour source makes a 10 s blue clip, 160x90 at 25 fps, for loadfile to play.
    std::string make = "ffmpeg -v error -y -f lavfi -i color=c=blue:s=160x90:r=25:d=10 -c:v mpeg4 '" + sample_ + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    add_player_commands(commands_);
    // After attaching, the context's state store holds an MpvState, which the test checks first.
    attach(commands_, context_.states());
    // The listener ids 1 and 2 come back in each delivered message's "ids" array.
    context_.events().listen(1, "mpv://event", std::nullopt);
    context_.events().listen(2, "mpv://exit", std::nullopt);
  }
  void TearDown() override {
    // Stopping here ends any player still running before the pool is joined.
    invoke("mpv_stop", nullptr);
    pool_.join();
  }

  // This turns the bridge's callback into a blocking call. The promise is held by a shared_ptr so
  // that copies of the callback share it.
  Outcome invoke(const std::string& command, json args) {
    auto answer = std::make_shared<std::promise<Outcome>>();
    bridge_.dispatch({"tavlo://app/index.html", "main", "proof", command, std::move(args)},
                     [answer](Outcome outcome) { answer->set_value(std::move(outcome)); });
    return answer->get_future().get();
  }

  testing::TempDir dir_;
  std::string sample_;
  asio::thread_pool pool_{4};
  std::shared_ptr<RecordingPage> page_ = std::make_shared<RecordingPage>();
  // The main-thread poster runs each task inline on the calling thread.
  HostContext context_{pool_.get_executor(), [](std::function<void()> task) { task(); }, page_};
  CommandRegistry commands_;
  PermissionSet permissions_;
  ServiceTable services_;
  Bridge bridge_{Origin{"tavlo", "app", ""}, "proof", permissions_, commands_, services_, context_};
};

TEST_F(BridgeCommandsTest, PageDrivesThePlayerAndHearsItsEvents) {
  ASSERT_NE(context_.states().find<MpvState>(), nullptr);
  // Before any start the command fails with the not-running text, but it has already taken request
  // id 100.
  EXPECT_EQ(invoke("mpv_command", {{"args", {"stop"}}}).error(), "mpv neběží");

  auto started = invoke("mpv_start", nullptr);  // no arguments object at all
  ASSERT_TRUE(started.ok()) << started.error();
  // A successful start answers with a null value.
  EXPECT_TRUE(started.value().is_null());
  EXPECT_TRUE(invoke("mpv_command", {{"args", {"loadfile", sample_, "replace"}}}).ok());
  // Passes once file-loaded has been relayed to listener 1 alone.
  EXPECT_TRUE(page_->wait_for([](const auto& messages) {
    for (const auto& m : messages)
      if (m.value("event", "") == "mpv://event" && m["payload"].value("event", "") == "file-loaded" && m["ids"] == json::array({1}))
        return true;
    return false;
  }));
  EXPECT_TRUE(invoke("mpv_set_property", {{"name", "pause"}, {"value", true}}).ok());
  // Confirmed by the player's property-change event for the observed "pause" property, carrying
  // true.
  EXPECT_TRUE(page_->wait_for([](const auto& messages) {
    for (const auto& m : messages)
      if (m["payload"].is_object() && m["payload"].value("name", "") == "pause" && m["payload"].value("data", json()) == true)
        return true;
    return false;
  }));

  // The bridge refuses malformed arguments before the player is touched.
  auto no_value = invoke("mpv_set_property", {{"name", "pause"}});
  EXPECT_FALSE(no_value.ok());
  EXPECT_NE(no_value.error().find("value"), std::string::npos) << no_value.error();
  // args given as a string instead of an array is refused in the same way.
  EXPECT_FALSE(invoke("mpv_command", {{"args", "cycle pause"}}).ok());
  // 100 went to the refused command before the start, 101 and 102 to the two sent ones.
  EXPECT_EQ(context_.states().find<MpvState>()->next_request_id.load(), 103u);

  EXPECT_TRUE(invoke("mpv_stop", nullptr).ok());
  ASSERT_TRUE(page_->wait_for([](const auto& messages) { return count_events(messages, "mpv://exit") > 0; }));
  // The pause leaves time for a second exit to arrive, if one were sent.
  std::this_thread::sleep_for(300ms);
  auto messages = page_->messages();
  EXPECT_EQ(count_events(messages, "mpv://exit"), 1);
  // The exit carries a null payload and is the last message the page receives.
  EXPECT_TRUE(messages.back()["payload"].is_null());
  // Stop succeeds even with nothing running, and any send after it gets the not-running text.
  EXPECT_TRUE(invoke("mpv_stop", nullptr).ok());
  EXPECT_EQ(invoke("mpv_set_property", {{"name", "pause"}, {"value", false}}).error(), "mpv neběží");
}

}  // namespace
}  // namespace tavlo::player
