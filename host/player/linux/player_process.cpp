/*
 * Starts the player with posix_spawnp and owns its pid. A pid of -1 marks an object that owns no
 * process. terminate_and_wait kills the process and reaps it. Destruction and move-assignment
 * leave the process running and hand its pid to a detached thread that reaps it.
 */
#include "../player_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace tavlo::player {

PlayerProcess::Spawned PlayerProcess::spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // argv[0] is the program itself, and argv ends with nullptr. The strings stay owned by `program`
  // and `args` for the duration of the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The player's standard streams all point at /dev/null, with stdin opened read-only.
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Sockets and files of the host are none of the player's business.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = -1;
  // posix_spawnp searches PATH and passes on the host's environment. It returns an error number
  // instead of setting errno, which is why `rc` is formatted.
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {std::nullopt, std::generic_category().message(rc)};
  return {PlayerProcess(pid), {}};
}

PlayerProcess::PlayerProcess(PlayerProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

PlayerProcess& PlayerProcess::operator=(PlayerProcess&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

PlayerProcess::~PlayerProcess() { release(); }

void PlayerProcess::terminate_and_wait() {
  if (pid_ <= 0) return;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  while (::waitpid(static_cast<pid_t>(pid_), nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

// The process keeps running; a small thread collects its exit status so no zombie stays behind.
void PlayerProcess::release() {
  if (pid_ <= 0) return;
  // The pid is cleared before the thread starts, so the object owns nothing while the thread still
  // waits.
  pid_t pid = static_cast<pid_t>(std::exchange(pid_, -1));
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace tavlo::player
