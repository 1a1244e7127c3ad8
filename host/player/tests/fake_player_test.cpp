// The IPC channel, the event pump and the supervisor against a fake player that misbehaves on
// purpose: exact bytes on the wire, line rules of the pump, dead and foreign endpoints.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "player_host.hpp"
#include "player_log.hpp"
#include "linux/unix_endpoint.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::EventRecorder;
using testing::read_file;
using testing::read_lines;
using testing::run_on;

// These are the observe lines the host writes right after connecting, with ids 1 to 8 in this
// order. Every wire check strips this prefix first.
const std::string kSubscriptions =
    R"({"command":["observe_property",1,"time-pos"]})"
    "\n"
    R"({"command":["observe_property",2,"duration"]})"
    "\n"
    R"({"command":["observe_property",3,"pause"]})"
    "\n"
    R"({"command":["observe_property",4,"volume"]})"
    "\n"
    R"({"command":["observe_property",5,"mute"]})"
    "\n"
    R"({"command":["observe_property",6,"speed"]})"
    "\n"
    R"({"command":["observe_property",7,"paused-for-cache"]})"
    "\n"
    R"({"command":["observe_property",8,"track-list"]})"
    "\n";

class FakePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every mode variable is cleared because the fake player inherits the environment, and a
    // leftover value would change its behaviour.
    for (const char* name : {"FAKE_PLAYER_MODE", "FAKE_PLAYER_LISTEN_DELAY_MS", "FAKE_PLAYER_SCRIPT", "FAKE_PLAYER_THEN",
                             "FAKE_PLAYER_RATE", "FAKE_PLAYER_COUNT"})
      ::unsetenv(name);
    ::setenv("FAKE_PLAYER_DIR", dir_.path().c_str(), 1);
    // player_log_path uses the temporary directory, so pointing TMPDIR at dir_ lets log() read
    // exactly this test's lines.
    if (const char* tmp = std::getenv("TMPDIR")) saved_tmpdir_ = tmp;
    ::setenv("TMPDIR", dir_.path().c_str(), 1);  // the player log lands here
    // The socket's "run" folder is left for the endpoint or an Impostor to create.
    socket_path_ = dir_.path() / "run" / ("tavlo-mpv-" + std::to_string(::getpid()));
  }

  // The host is built once per test, so only the policy passed on the first call takes effect.
  PlayerHost& host(ConnectPolicy policy = {}) {
    if (!host_) {
      PlayerHostSettings settings;
      settings.emit = events_.sink();
      settings.endpoint = make_unix_endpoint(socket_path_);
      // Every start launches the fake player's executable named by the build-time
      // TAVLO_FAKE_PLAYER.
      settings.resolve_path = [] { return std::string(TAVLO_FAKE_PLAYER); };
      settings.connect_policy = policy;
      host_.emplace(pool_.get_executor(), state_, std::move(settings));
    }
    return *host_;
  }

  // The fake sends these bytes once it has read 8 lines, which are the subscriptions. With "close"
  // it then hangs up, and the pump ends with its exit.
  void script(const std::string& bytes, const char* then = "close") {
    auto path = dir_.path() / "script";
    std::ofstream(path, std::ios::binary) << bytes;
    ::setenv("FAKE_PLAYER_SCRIPT", path.c_str(), 1);
    ::setenv("FAKE_PLAYER_THEN", then, 1);
  }

  // Each helper blocks on the pool until the host's coroutine answers.
  PlayerResult start() { return run_on(pool_, host().start()); }
  PlayerResult start_with(ConnectPolicy policy) { return run_on(pool_, host(policy).start()); }
  PlayerResult stop() { return run_on(pool_, host().stop()); }
  PlayerResult command(json args) { return run_on(pool_, host().command(std::move(args))); }
  PlayerResult set_property(std::string name, json value) { return run_on(pool_, host().set_property(std::move(name), std::move(value))); }
  std::string received() { return read_file(dir_.path() / "received"); }
  std::vector<std::string> launches() { return read_lines(dir_.path() / "pids"); }
  std::string log() { return read_file(dir_.path() / "tavlo-mpv.log"); }

  // Stopping before the join ends any child still running, and TMPDIR is put back as it was.
  void TearDown() override {
    if (host_) stop();
    pool_.join();
    if (saved_tmpdir_) ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  std::optional<std::string> saved_tmpdir_;

  testing::TempDir dir_;
  std::filesystem::path socket_path_;
  asio::thread_pool pool_{2};
  MpvState state_;
  EventRecorder events_;
  std::optional<PlayerHost> host_;
};

// Ids start at MpvState's default of 100. The quotes in the font name are escaped, while its
// non-ASCII letter travels as raw UTF-8 bytes.
TEST_F(FakePlayerTest, WritesEveryMessageByteForByteWithRequestIdsFrom100) {
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(command(json::array({"cycle", "pause"})).ok());
  ASSERT_TRUE(set_property("pause", false).ok());
  ASSERT_TRUE(set_property("sub-font", "Noto Sans \"č\"").ok());
  auto pid = host().player_process_id();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(stop().ok());

  EXPECT_EQ(received(), kSubscriptions +
                            R"({"command":["cycle","pause"],"request_id":100})"
                            "\n"
                            R"({"command":["set_property","pause",false],"request_id":101})"
                            "\n"
                            R"({"command":["set_property","sub-font","Noto Sans \"č\""],"request_id":102})"
                            "\n"
                            R"({"command":["quit"]})"
                            "\n");
  ASSERT_TRUE(events_.wait_for_exit());
  std::this_thread::sleep_for(200ms);  // a second "mpv://exit" would arrive within this time
  EXPECT_EQ(events_.count("mpv://exit"), 1);
  // stop waited for the process, so it no longer exists.
  EXPECT_FALSE(testing::process_alive(*pid));
  EXPECT_FALSE(host().player_process_id().has_value());
  // Exactly two log lines, which means no write or subscription failure was logged.
  EXPECT_EQ(log(), "start: spouštím nový proces\nIPC připojeno\n");
}

TEST_F(FakePlayerTest, PassesTheFixedCommandLineWithoutAWindowHandle) {
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(stop().ok());
  auto args = read_lines(dir_.path() / "argv");
  // Without a window handle there is no "--wid", leaving 18 arguments.
  ASSERT_EQ(args.size(), 18u);
  EXPECT_EQ(args.front(), "--input-ipc-server=" + socket_path_.string());
  EXPECT_EQ(args.back(), "--title=TAVLO");
}

TEST_F(FakePlayerTest, CommandsWithoutARunningPlayerFailAndStopAlwaysSucceeds) {
  EXPECT_EQ(command(json::array({"cycle", "pause"})).error, "mpv neběží");
  EXPECT_TRUE(stop().ok());
  ASSERT_TRUE(start().ok());
  EXPECT_TRUE(stop().ok());
  EXPECT_TRUE(stop().ok());
  EXPECT_EQ(set_property("pause", true).error, "mpv neběží");
  // Both failed commands still used up their numbers.
  EXPECT_EQ(state_.next_request_id.load(), 102u);
}

// Both starts race for writer_lock. The loser finds the stored writer, so "pids" gets one line and
// the log shows a single start.
TEST_F(FakePlayerTest, TwoStartsAtOnceStartOneProcess) {
  host();
  auto first = asio::co_spawn(pool_, host().start(), asio::use_future);
  auto second = asio::co_spawn(pool_, host().start(), asio::use_future);
  EXPECT_TRUE(first.get().ok());
  EXPECT_TRUE(second.get().ok());
  EXPECT_EQ(launches().size(), 1u);
  EXPECT_EQ(log(), "start: spouštím nový proces\nIPC připojeno\n");
}

// Each message is far larger than the socket buffer, so only holding writer_lock across every
// partial write keeps the lines whole.
TEST_F(FakePlayerTest, ConcurrentCommandsNeverInterleaveOnTheWire) {
  ASSERT_TRUE(start().ok());
  // Messages far larger than the socket's buffer take many writes each.
  const std::string big(300 * 1024, 'x');
  std::vector<std::future<PlayerResult>> sends;
  for (int i = 0; i < 6; ++i)
    sends.push_back(asio::co_spawn(pool_, host().set_property("sub-text-" + std::to_string(i), big), asio::use_future));
  for (auto& send : sends) EXPECT_TRUE(send.get().ok());
  ASSERT_TRUE(stop().ok());

  // A line from two interleaved messages would not parse and fails the assertion below.
  std::istringstream wire(received().substr(kSubscriptions.size()));
  std::set<std::uint64_t> ids;
  std::string line;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(std::getline(wire, line));
    auto message = json::parse(line, nullptr, false);
    ASSERT_FALSE(message.is_discarded()) << "interleaved line of " << line.size() << " bytes";
    EXPECT_EQ(message["command"][2], big);
    ids.insert(message["request_id"].get<std::uint64_t>());
  }
  // The six sends race for the lock, so their ids arrive in any order but must cover 100 to 105
  // exactly.
  EXPECT_EQ(ids, (std::set<std::uint64_t>{100, 101, 102, 103, 104, 105}));
  ASSERT_TRUE(std::getline(wire, line));
  EXPECT_EQ(line, R"({"command":["quit"]})");
}

// PrintTo gives gtest the case's name instead of a byte dump.
struct PumpCase {
  const char* name;
  std::string script;
  std::vector<json> events;
  friend void PrintTo(const PumpCase& c, std::ostream* out) { *out << c.name; }
};

class PumpLines : public FakePlayerTest, public ::testing::WithParamInterface<PumpCase> {};

// For each script, the relayed payloads must match the expected list exactly, and a single
// null-payload exit must come last.
TEST_P(PumpLines, RelaysEventsAndEndsWithOneExit) {
  script(GetParam().script);
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(events_.wait_for_exit());
  std::this_thread::sleep_for(100ms);
  auto events = events_.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "mpv://exit");
  EXPECT_TRUE(events.back().payload.is_null());
  std::vector<json> relayed;
  for (const auto& event : events)
    if (event.name == "mpv://event") relayed.push_back(event.payload);
  EXPECT_EQ(relayed, GetParam().events);
  EXPECT_EQ(EventRecorder::count(events, "mpv://exit"), 1);
}

const std::string kSplit = "\x01SPLIT\x01";
const json kTimePos = json::parse(R"({"event":"property-change","id":1,"name":"time-pos","data":12.5})");

// The cases cover several line rules. Replies carrying request_id, arrays and bare strings are not
// relayed. Lines split across writes are joined. CRLF endings are trimmed and blank-only lines
// skipped. Lines that are not JSON are dropped, while an object with a null "event" is still
// relayed. A line with invalid UTF-8 ends the pump, so later lines never arrive. A final line
// without a newline is delivered, and a 20000-character line survives the read buffer.
INSTANTIATE_TEST_SUITE_P(
    Lines, PumpLines,
    ::testing::Values(
        PumpCase{"answers_are_not_events",
                 "{\"request_id\":100,\"error\":\"success\",\"data\":null}\n[{\"event\":\"x\"}]\n\"event\"\n"
                 "{\"event\":\"property-change\",\"id\":1,\"name\":\"time-pos\",\"data\":12.5}\n",
                 {kTimePos}},
        PumpCase{"line_split_across_reads",
                 "{\"event\":\"prop" + kSplit + "erty-change\",\"id\":1,\"na" + kSplit + "me\":\"time-pos\",\"data\":12.5}\n",
                 {kTimePos}},
        PumpCase{"crlf_and_blank_lines",
                 "{\"event\":\"a\"}\r\n\r\n   \n\t\n\xC2\xA0\xE2\x80\x83\n{\"event\":\"b\"}\n",
                 {json{{"event", "a"}}, json{{"event", "b"}}}},
        PumpCase{"invalid_json_dropped",
                 "{\"event\":\n not json\n{\"event\":\"after\"}\n{\"event\":null}\n",
                 {json{{"event", "after"}}, json{{"event", nullptr}}}},
        PumpCase{"invalid_utf8_ends_the_pump",
                 "{\"event\":\"before\"}\n{\"event\":\"\xFF\"}\n{\"event\":\"never\"}\n",
                 {json{{"event", "before"}}}},
        PumpCase{"surrogate_bytes_are_invalid_utf8",
                 "{\"event\":\"before\"}\n{\"event\":\"\xED\xA0\x80\"}\n{\"event\":\"never\"}\n",
                 {json{{"event", "before"}}}},
        PumpCase{"last_line_without_newline", "{\"event\":\"a\"}\n{\"event\":\"tail\"}",
                 {json{{"event", "a"}}, json{{"event", "tail"}}}},
        PumpCase{"line_longer_than_the_buffer",
                 "{\"event\":\"long\",\"data\":\"" + std::string(20000, 'x') + "\"}\n",
                 {json{{"event", "long"}, {"data", std::string(20000, 'x')}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake closes after its script, so the pump exits while the stored writer remains. The next
// write then fails with the write-failure prefix.
TEST_F(FakePlayerTest, AbruptCloseFailsTheNextCommandAndKeepsTheDeadConnection) {
  script("{\"event\":\"idle\"}\n", "close");
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(events_.wait_for_exit());
  auto pid = host().player_process_id();
  auto status = command(json::array({"cycle", "pause"}));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error->rfind("zápis do mpv selhal: ", 0), 0u) << *status.error;
  // The dead connection stays until stop: a start reuses it and starts nothing.
  EXPECT_TRUE(start().ok());
  EXPECT_EQ(launches().size(), 1u);
  EXPECT_EQ(host().player_process_id(), pid);
  EXPECT_NE(log().find("zápis selhal: "), std::string::npos);
  ASSERT_TRUE(stop().ok());
  EXPECT_EQ(command(json::array({"stop"})).error, "mpv neběží");
}

// The spawn error's system text is embedded in the message. Nothing is stored, so sends still get
// the not-running text.
TEST_F(FakePlayerTest, MissingExecutableFailsWithTheStartTextAndLogsOnlyTheStart) {
  PlayerHostSettings settings;
  settings.endpoint = make_unix_endpoint(socket_path_);
  settings.resolve_path = [&] { return (dir_.path() / "no-such-mpv").string(); };
  PlayerHost missing(pool_.get_executor(), state_, std::move(settings));
  auto status = run_on(pool_, missing.start());
  EXPECT_EQ(status.error, "mpv se nepodařilo spustit (No such file or directory). Je v PATH, nebo nastav MPV_PATH?");
  EXPECT_EQ(run_on(pool_, missing.command(json::array({"stop"}))).error, "mpv neběží");
  EXPECT_EQ(log(), "start: spouštím nový proces\n");
}

// In "never" mode the endpoint never appears, so all 80 attempts fail with the socket path's
// lookup error.
TEST_F(FakePlayerTest, PlayerThatNeverOpensItsEndpointIsTerminatedAfterEightSeconds) {
  ::setenv("FAKE_PLAYER_MODE", "never", 1);
  auto began = std::chrono::steady_clock::now();
  auto status = start();
  auto waited = std::chrono::steady_clock::now() - began;
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error, "nepodařilo se připojit k mpv: No such file or directory");
  // The 100 ms margin allows for timer rounding.
  EXPECT_GE(waited, 7900ms);  // 80 attempts 100 ms apart, not fewer
  auto pids = launches();
  ASSERT_EQ(pids.size(), 1u);
  // The orphan was terminated and waited for before start returned.
  EXPECT_FALSE(testing::process_alive(std::stol(pids[0])));
  EXPECT_EQ(log(),
            "start: spouštím nový proces\n"
            "IPC selhalo: No such file or directory — ukončuji osiřelý proces\n");
  EXPECT_EQ(command(json::array({"stop"})).error, "mpv neběží");
}

// Listens on the player's address before the player does, counting connections and bytes.
class Impostor {
 public:
  explicit Impostor(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The parent is created owner-only so that it passes the private-folder check and the host
    // goes on to connect.
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0)
      throw std::runtime_error("impostor cannot listen");
    // The thread counts each accepted connection and every byte received, and it exits once accept
    // fails.
    thread_ = std::thread([this] {
      while (true) {
        int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        ++connections_;
        char buffer[256];
        ssize_t n;
        while ((n = ::recv(client, buffer, sizeof buffer, 0)) > 0) bytes_ += n;
        ::close(client);
      }
    });
  }
  // shutdown before close makes the blocked accept return an error, so the thread can be joined.
  ~Impostor() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int connections() const { return connections_; }
  long bytes() const { return bytes_; }

 private:
  int fd_;
  std::thread thread_;
  std::atomic<int> connections_{0};
  std::atomic<long> bytes_{0};
};

// With 5 attempts, the host connects to the impostor 5 times and each time refuses it without
// writing. The error names the listener's pid, which is this test process.
TEST_F(FakePlayerTest, ImpostorOnTheEndpointIsNeverTalkedTo) {
  ::setenv("FAKE_PLAYER_MODE", "never", 1);
  Impostor impostor(socket_path_);
  auto status = start_with(ConnectPolicy{5, 100ms});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error->rfind("nepodařilo se připojit k mpv: ", 0), 0u);
  EXPECT_NE(status.error->find("cizí proces (pid " + std::to_string(::getpid()) + ")"), std::string::npos) << *status.error;
  EXPECT_EQ(impostor.connections(), 5);
  EXPECT_EQ(impostor.bytes(), 0);
}

// The fake unlinks the impostor's socket file 400 ms later and binds its own. Earlier attempts
// reach the impostor and are refused, and a later one reaches the player, which receives the
// subscriptions first.
TEST_F(FakePlayerTest, PlayerThatReplacesAnImpostorIsConnected) {
  ::setenv("FAKE_PLAYER_LISTEN_DELAY_MS", "400", 1);
  Impostor impostor(socket_path_);
  ASSERT_TRUE(start().ok());
  ASSERT_TRUE(command(json::array({"cycle", "pause"})).ok());
  ASSERT_TRUE(stop().ok());
  EXPECT_GE(impostor.connections(), 1);
  EXPECT_EQ(impostor.bytes(), 0);
  EXPECT_EQ(received().rfind(kSubscriptions, 0), 0u);
}

}  // namespace
}  // namespace tavlo::player
