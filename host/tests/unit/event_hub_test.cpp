/*
 * Tests EventHub. Listeners register under a unique id with an event name and an optional target
 * window label. emit sends one page message listing the ids of every matching listener and returns
 * how many matched. Events are not kept for later listeners, and reset drops all listeners.
 */
#include "event_hub.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace tavlo {
namespace {

struct RecordingSink : PageSink {
  std::mutex mutex;
  std::vector<Json> messages;
  void deliver(std::string message) override {
    std::lock_guard lock(mutex);
    messages.push_back(Json::parse(message));
  }
};

TEST(EventHub, ReachesEveryMatchingListenerOnce) {
  auto sink = std::make_shared<RecordingSink>();
  EventHub hub(sink);
  ASSERT_TRUE(hub.listen(1, "mpv://event", std::nullopt));
  ASSERT_TRUE(hub.listen(2, "mpv://event", std::nullopt));
  ASSERT_TRUE(hub.listen(3, "mpv://exit", std::nullopt));
  // A listener with a target hears untargeted emits, and targeted ones only for its own label.
  ASSERT_TRUE(hub.listen(4, "mpv://event", std::string("other")));
  // Reusing id 1 is refused even for a different event name.
  EXPECT_FALSE(hub.listen(1, "x", std::nullopt));  // ids are unique

  // Listeners 1, 2 and 4 match while 3 waits for another event, so the count is 3 and one message
  // carries all three ids.
  EXPECT_EQ(hub.emit("mpv://event", Json{{"event", "pause"}}, std::nullopt), 3u);
  ASSERT_EQ(sink->messages.size(), 1u);
  EXPECT_EQ(sink->messages[0]["event"], "mpv://event");
  EXPECT_EQ(sink->messages[0]["ids"], (Json{1, 2, 4}));
  EXPECT_EQ(sink->messages[0]["payload"]["event"], "pause");

  // Addressed to window "main": the listener that waits for "other" does not hear it.
  EXPECT_EQ(hub.emit("mpv://event", nullptr, std::string("main")), 2u);
  EXPECT_EQ(sink->messages[1]["ids"], (Json{1, 2}));

  hub.unlisten(2);
  EXPECT_EQ(hub.emit("mpv://event", nullptr, std::nullopt), 2u);
  EXPECT_EQ(sink->messages[2]["ids"], (Json{1, 4}));
}

TEST(EventHub, EventsAreNotStoredAndANewPageStartsEmpty) {
  auto sink = std::make_shared<RecordingSink>();
  EventHub hub(sink);
  // With no listeners, emit sends nothing and returns 0.
  EXPECT_EQ(hub.emit("mpv://exit", nullptr, std::nullopt), 0u);
  ASSERT_TRUE(hub.listen(7, "mpv://exit", std::nullopt));
  EXPECT_TRUE(sink->messages.empty());  // the earlier emit is not replayed
  hub.reset();
  EXPECT_EQ(hub.emit("mpv://exit", nullptr, std::nullopt), 0u);
  EXPECT_TRUE(sink->messages.empty());
}

TEST(EventHub, NamesAllowOnlyLettersDigitsAndFourMarks) {
  for (const char* ok : {"mpv://event", "mpv://exit", "a-b_c:d/e", "X9"}) EXPECT_TRUE(valid_event_name(ok)) << ok;
  // Spaces, dots, other punctuation, non-ASCII bytes, line breaks and the empty name are all
  // refused.
  for (const char* bad : {"", "mpv event", "a.b", "a*", "ev\xc3\xa9", "a\nb", "<x>"}) EXPECT_FALSE(valid_event_name(bad)) << bad;
}

}  // namespace
}  // namespace tavlo
