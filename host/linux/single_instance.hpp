#pragma once
// One running copy per user: a lock file and a hand-over socket named after the identifier, in the
// user's runtime folder. A second copy sends its working directory and arguments and exits.
#include <functional>
#include <string>
#include <vector>

namespace tavlo::linux_shell {

class SingleInstanceGuard {
 public:
  using SecondInstance = std::function<void(std::vector<std::string> args, std::string cwd)>;

  enum class Role { first, handed_over, unguarded };

  // Decides the role. For `first` it keeps the lock and listens on the main loop; the callback
  // runs on the main thread. `handed_over` means the running copy got our start: exit with 0.
  Role acquire(const std::string& identifier, const std::vector<std::string>& args, SecondInstance on_second);

  // Gives up the lock and the socket (before a relaunch).
  void release();

  ~SingleInstanceGuard() { release(); }

 private:
  int lock_fd_ = -1;
  std::string socket_path_;
  void* service_ = nullptr;  // GSocketService*
  SecondInstance on_second_;
};

// The folder for the lock and the socket: $XDG_RUNTIME_DIR, else a private folder in /tmp.
// Empty when no safe folder exists.
std::string runtime_folder(const std::string& identifier);

}  // namespace tavlo::linux_shell
