/*
 * Drives Bridge::dispatch end to end with the player commands, the core services, and a few
 * test-only commands and window operations. Commands run on a four-thread asio pool, while
 * RunOn::main service work is posted to MainQueue, and the test thread drains that queue in place
 * of the UI thread. Each call dispatches one request and pumps the queue until its reply lands.
 * The tests cover origin and proof checks, exact name resolution, permissions, argument decoding,
 * overlapping commands, exceptions, events and resource handles.
 */
#include "bridge.hpp"

#include <gtest/gtest.h>

#include <asio/thread_pool.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <latch>
#include <thread>

#include "core_services.hpp"
#include "player_commands.hpp"

namespace tavlo {
namespace {

constexpr const char* kProof = "0123456789abcdef0123456789abcdef";
constexpr const char* kPage = "tavlo://app/index.html";

// Keeps every message the bridge sends to the page, parsed back into JSON, guarded by mutex so
// tests can read it while deliveries happen.
struct RecordingSink : PageSink {
  std::mutex mutex;
  std::vector<Json> messages;
  void deliver(std::string message) override {
    std::lock_guard lock(mutex);
    messages.push_back(Json::parse(message));
  }
};

// Stands in for the GTK main thread: tasks posted "to main" run on the test's own thread.
class MainQueue {
 public:
  // The notify lets a waiting run_until pick the task up at once.
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    cv_.notify_all();
  }
  // Runs posted tasks until `done` holds (or a few seconds pass).
  template <class Pred>
  bool run_until(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!cv_.wait_until(lock, deadline, [&] { return !tasks_.empty() || done(); })) return false;
      while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
      }
    }
    return true;
  }
  // Only notifies, so done is re-checked even when no task was posted.
  void wake() { cv_.notify_all(); }
  // Captured when the fixture is built on the test's thread, which is also the thread that calls
  // run_until; is_fullscreen compares against it.
  std::thread::id id = std::this_thread::get_id();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

class BridgeTest : public ::testing::Test {
 protected:
  // pool is declared before context, so its executor exists here, and the post lambda routes all
  // main-thread work into MainQueue.
  BridgeTest()
      : sink(std::make_shared<RecordingSink>()),
        context(pool.get_executor(), [this](std::function<void()> t) { main.post(std::move(t)); }, sink) {
    add_player_commands(commands);
    commands.add({"echo", {{"value", Param::Kind::any}}, [](CommandContext&, const Json& a) {
                    return Outcome::success(a["value"]);
                  }});
    commands.add({"throws", {}, [](CommandContext&, const Json&) -> Outcome { throw std::runtime_error("boom"); }});
    add_core_services(services, context, {"TAVLO", "1.0.0-beta.4", "cz.tavlo.tavlo"});
    services.add("window", {"minimize", {}, RunOn::main, [this](const Json&, const Caller&, Reply r) {
                              minimized = true;
                              r(Outcome::success());
                            }});
    services.add("window", {"is_fullscreen", {}, RunOn::main, [this](const Json&, const Caller&, Reply r) {
                              ran_on_main = std::this_thread::get_id() == main.id;
                              r(Outcome::success(false));
                            }});
    // These five operations are the only grants for "main"; window.minimize is registered but not
    // granted, which the permission test relies on.
    permissions.grant("main", {"window.is_fullscreen", "event.listen", "event.emit", "app.version", "resources.close"});
  }
  // Stopping and joining the pool in the destructor body ends any running command before the
  // members it may use are destroyed.
  ~BridgeTest() override {
    pool.stop();
    pool.join();
  }

  // The defaults describe a valid request from the own page with the right proof and the "main"
  // label. The result and its mutex are shared_ptr so they outlive this frame if a reply arrives
  // after a timeout. A timeout gives the failure "NO ANSWER" instead of blocking.
  Outcome call(const std::string& command, Json args = Json::object(), std::string page = kPage,
               std::string proof = kProof, std::string label = "main") {
    auto result = std::make_shared<std::optional<Outcome>>();
    auto m = std::make_shared<std::mutex>();
    bridge.dispatch({std::move(page), std::move(label), std::move(proof), command, std::move(args)},
                    [this, result, m](Outcome o) {
                      {
                        std::lock_guard lock(*m);
                        *result = std::move(o);
                      }
                      // The reply may come from a pool thread with no task posted, so the queue is
                      // woken to re-check the predicate.
                      main.wake();
                    });
    const bool answered = main.run_until([&] {
      std::lock_guard lock(*m);
      return result->has_value();
    });
    if (!answered) return Outcome::failure("NO ANSWER");
    return **result;
  }

  asio::thread_pool pool{4};
  MainQueue main;
  std::shared_ptr<RecordingSink> sink;
  HostContext context;
  CommandRegistry commands;
  ServiceTable services;
  PermissionSet permissions;
  // The page origin accepted is the tavlo scheme with host "app" and no port.
  Bridge bridge{Origin{"tavlo", "app", ""}, kProof, permissions, commands, services, context};
  std::atomic<bool> minimized{false};
  bool ran_on_main = false;
};

TEST_F(BridgeTest, CommandRoundTrip) {
  const Json value{{"nested", {1, 2, "tři"}}, {"flag", true}};
  const auto out = call("echo", Json{{"value", value}});
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out.value(), value);
  EXPECT_EQ(call("app.version").value(), "1.0.0-beta.4");
}

TEST_F(BridgeTest, OnlyTheOwnOriginWithThisRunsProofIsServed) {
  struct Case {
    const char* page;
    const char* proof;
  };
  // Refusals cover a look-alike host, a port, another scheme, the origin buried in a path and an
  // empty page. They also cover proofs that are empty, differ in the last character, or are half
  // as long.
  const Case refused[] = {
      {"tavlo://app.evil/index.html", kProof}, {"tavlo://app:1/index.html", kProof}, {"http://app/index.html", kProof},
      {"https://evil.example/tavlo://app/", kProof}, {"", kProof}, {kPage, ""},
      {kPage, "0123456789abcdef0123456789abcdee"}, {kPage, "0123456789abcdef"},
  };
  for (const auto& c : refused) {
    const auto out = call("echo", Json{{"value", 1}}, c.page, c.proof);
    EXPECT_FALSE(out.ok()) << c.page << " / " << c.proof;
    EXPECT_EQ(out.error().find("Neznámý"), std::string::npos);  // refused before the command is resolved
  }
  // Path and query of the page do not matter, only scheme, host and port.
  EXPECT_TRUE(call("echo", Json{{"value", 1}}, "tavlo://app/browse?x=1").ok());
}

TEST_F(BridgeTest, NamesResolveExactly) {
  // Case changes, a one-letter change, a trailing space and the empty name all fail, so no
  // normalisation is applied to names.
  for (const char* name : {"MPV_START", "mpv_Start", "mpv_stark", "mpv_start ", "", "echo2", "nothing"}) {
    const auto out = call(name);
    ASSERT_FALSE(out.ok()) << name;
    EXPECT_NE(out.error().find("Neznámý příkaz"), std::string::npos) << out.error();
  }
  // An unknown service and an unknown operation of a known service get separate messages, each
  // naming the part that did not resolve.
  EXPECT_NE(call("webview.navigate").error().find("Neznámá služba „webview“"), std::string::npos);
  EXPECT_NE(call("window.fly").error().find("nemá operaci „fly“"), std::string::npos);
}

TEST_F(BridgeTest, PermissionSetRefusesBeforeAnythingRuns) {
  // The refusal names the operation and the label, and the handler never runs, so minimized stays
  // false.
  const auto out = call("window.minimize");
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("window.minimize"), std::string::npos);
  EXPECT_NE(out.error().find("„main“"), std::string::npos);
  EXPECT_FALSE(minimized);
  // A granted operation of another window label is refused too.
  EXPECT_FALSE(call("window.is_fullscreen", Json::object(), kPage, kProof, "second").ok());

  // Granted window work runs on the main thread.
  const auto granted = call("window.is_fullscreen");
  ASSERT_TRUE(granted.ok()) << granted.error();
  EXPECT_EQ(granted.value(), false);
  EXPECT_TRUE(ran_on_main);
}

TEST_F(BridgeTest, PlayerCommandsDecodeTheirArgumentsFirst) {
  auto out = call("mpv_set_property", Json{{"name", "pause"}});
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("„value“"), std::string::npos);
  EXPECT_NE(out.error().find("mpv_set_property"), std::string::npos);

  out = call("mpv_command", Json{{"args", "loadfile x"}});
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("„args“"), std::string::npos);

  // Without arguments: decoding passes and the command itself answers (a Czech error until the player is wired).
  out = call("mpv_start", nullptr);
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("mpv_start"), std::string::npos);
  EXPECT_EQ(out.error().find("argument"), std::string::npos);
}

TEST_F(BridgeTest, DispatchNeverWaitsAndCommandsOverlap) {
  // Two commands that can only finish when both run at the same time.
  std::latch both(2);
  commands.add({"rendezvous", {}, [&both](CommandContext&, const Json&) {
                  both.arrive_and_wait();
                  return Outcome::success("met");
                }});
  std::atomic<int> answered{0};
  for (int i = 0; i < 2; ++i) {
    bridge.dispatch({kPage, "main", kProof, "rendezvous", Json::object()}, [&](Outcome o) {
      // answered is atomic because the two replies can come from different pool threads.
      if (o.ok() && o.value() == "met") ++answered;
      main.wake();
    });
  }
  // dispatch returned before either command finished; both answer once they meet.
  EXPECT_TRUE(main.run_until([&] { return answered.load() == 2; }));
}

TEST_F(BridgeTest, AnExceptionBecomesAnErrorText) {
  // The exception's message ends up in the failure text instead of escaping dispatch.
  const auto out = call("throws");
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("boom"), std::string::npos);
}

TEST_F(BridgeTest, EventsThroughTheEventService) {
  ASSERT_TRUE(call("event.listen", Json{{"event", "mpv://event"}, {"id", 1}, {"target", nullptr}}).ok());
  ASSERT_TRUE(call("event.listen", Json{{"event", "mpv://event"}, {"id", 2}, {"target", nullptr}}).ok());
  // The event service checks names: the space makes "mpv event" invalid and the name is echoed in
  // the error. Below, "a.b" cannot be emitted because a dot is not allowed.
  const auto bad = call("event.listen", Json{{"event", "mpv event"}, {"id", 3}, {"target", nullptr}});
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("mpv event"), std::string::npos);
  EXPECT_FALSE(call("event.emit", Json{{"event", "a.b"}, {"payload", 1}}).ok());

  // One emit produces a single page message carrying the ids of both matching listeners. The
  // invalid name is refused and sends nothing, so only one message is recorded.
  EXPECT_TRUE(context.emit("mpv://event", Json{{"n", 1}}));
  EXPECT_FALSE(context.emit("bad name", nullptr));
  std::lock_guard lock(sink->mutex);
  ASSERT_EQ(sink->messages.size(), 1u);
  EXPECT_EQ(sink->messages[0]["ids"], (Json{1, 2}));
}

TEST_F(BridgeTest, ResourceHandlesCloseOnce) {
  // A resource id works until it is closed; the second close fails because the id is gone.
  const auto rid = context.resources().add(std::make_shared<int>(5));
  EXPECT_EQ(*context.resources().get<int>(rid), 5);
  EXPECT_TRUE(call("resources.close", Json{{"rid", rid}}).ok());
  EXPECT_EQ(context.resources().get<int>(rid), nullptr);
  EXPECT_FALSE(call("resources.close", Json{{"rid", rid}}).ok());
}

}  // namespace
}  // namespace tavlo
