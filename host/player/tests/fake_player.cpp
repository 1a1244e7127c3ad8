// A stand-in for the player that provokes what the real one never does. It takes the player's
// command line, and its environment says how to misbehave:
//   FAKE_PLAYER_DIR              folder for "pids" (one line per launch), "argv", "received" (bytes read)
//   FAKE_PLAYER_MODE             "serve" (default) or "never" (never opens its endpoint)
//   FAKE_PLAYER_LISTEN_DELAY_MS  wait this long before opening the endpoint
//   FAKE_PLAYER_SCRIPT           file of bytes to send once 8 lines arrived; "\x01SPLIT\x01"
//                                splits it into separate writes 30 ms apart
//   FAKE_PLAYER_THEN             "wait" (default: read until "quit" or the end) or "close"
//   FAKE_PLAYER_RATE             with FAKE_PLAYER_COUNT: send that many time-pos events per second
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

void append_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void send_script(int fd, const std::string& script) {
  const std::string split = "\x01SPLIT\x01";
  std::size_t at = 0;
  while (true) {
    auto next = script.find(split, at);
    send_all(fd, script.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + split.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

void send_time_pos(int fd, int rate, int count) {
  auto period = std::chrono::microseconds(1'000'000 / rate);
  auto due = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::string line = R"({"event":"property-change","id":1,"name":"time-pos","data":)" + std::to_string(i * 0.016) + "}\n";
    send_all(fd, line);
    due += period;
    std::this_thread::sleep_until(due);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = env("FAKE_PLAYER_DIR", "/tmp");
  append_file(dir + "/pids", std::to_string(::getpid()) + "\n");
  std::ostringstream args;
  std::string endpoint;
  for (int i = 1; i < argc; ++i) {
    args << argv[i] << "\n";
    if (std::strncmp(argv[i], "--input-ipc-server=", 19) == 0) endpoint = argv[i] + 19;
  }
  std::ofstream(dir + "/argv") << args.str();

  if (env("FAKE_PLAYER_MODE", "serve") == "never") {
    while (true) ::pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(env("FAKE_PLAYER_LISTEN_DELAY_MS", "0").c_str())));

  int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, endpoint.c_str(), sizeof address.sun_path - 1);
  ::unlink(endpoint.c_str());
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0) return 3;
  int client = ::accept(server, nullptr, nullptr);
  if (client < 0) return 4;

  std::string script;
  if (auto path = env("FAKE_PLAYER_SCRIPT"); !path.empty()) {
    std::ifstream in(path, std::ios::binary);
    script.assign(std::istreambuf_iterator<char>(in), {});
  }
  int rate = std::atoi(env("FAKE_PLAYER_RATE", "0").c_str());
  int count = std::atoi(env("FAKE_PLAYER_COUNT", "0").c_str());
  bool close_after_script = env("FAKE_PLAYER_THEN", "wait") == "close";

  std::string received;
  bool sent = false;
  char buffer[4096];
  while (true) {
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    std::string chunk(buffer, static_cast<std::size_t>(n));
    received += chunk;
    append_file(dir + "/received", chunk);
    if (!sent && std::count(received.begin(), received.end(), '\n') >= 8) {
      sent = true;
      send_script(client, script);
      if (rate > 0) send_time_pos(client, rate, count);
      if (close_after_script) break;
    }
    if (received.find(R"({"command":["quit"]})") != std::string::npos) break;
  }
  ::close(client);
  ::close(server);
  ::unlink(endpoint.c_str());
  return 0;
}
