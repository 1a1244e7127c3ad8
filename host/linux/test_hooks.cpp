// Test-only commands, and a page script named by TAVLO_TEST_SCRIPT (injected after the page loaded,
// in the page's own world, so it uses the bridge exactly as the UI does). Results go as JSON lines to
// the file named by TAVLO_TEST_REPORT.
#include <glib.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "test_hooks.hpp"

namespace tavlo::linux_shell {

void install_test_hooks(CommandRegistry& commands, std::vector<PageScript>& scripts, std::function<void()> close_window) {
  using K = Param::Kind;
  commands.add({"test_echo", {{"value", K::any}}, [](CommandContext&, const Json& a) { return Outcome::success(a["value"]); }});
  commands.add({"test_emit", {{"event", K::string}, {"payload", K::any}}, [](CommandContext& c, const Json& a) {
                  return c.emit(a["event"].get<std::string>(), a["payload"]) ? Outcome::success()
                                                                              : Outcome::failure("bad event name");
                }});
  // Sends the channel's messages with the given sequence numbers in the given order, then the end mark.
  commands.add({"test_channel", {{"channel", K::channel}, {"order", K::array}}, [](CommandContext& c, const Json& a) {
                  auto channel = c.channel(a["channel"]);
                  const auto& order = a["order"];
                  for (const auto& seq : order) channel->send_numbered(seq.get<std::uint64_t>(), seq);
                  channel->end_numbered(order.size());
                  return Outcome::success();
                }});
  commands.add({"test_report", {{"report", K::any}}, [](CommandContext&, const Json& a) {
                  static std::mutex mutex;
                  const char* path = g_getenv("TAVLO_TEST_REPORT");
                  if (!path) return Outcome::failure("TAVLO_TEST_REPORT is not set");
                  std::lock_guard lock(mutex);
                  // Each line carries the reporting process's id, so a test can end a relaunched copy.
                  std::ofstream(path, std::ios::app) << Json{{"pid", getpid()}, {"report", a["report"]}}.dump() << "\n";
                  return Outcome::success();
                }});
  commands.add({"test_close_window", {}, [close_window](CommandContext& c, const Json&) {
                  c.post_to_main(close_window);
                  return Outcome::success();
                }});
  if (const char* path = g_getenv("TAVLO_TEST_SCRIPT")) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    scripts.push_back({s.str(), false, true});
  }
}

}  // namespace tavlo::linux_shell
