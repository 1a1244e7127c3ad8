#pragma once
// The player's process: created with every standard stream on the null device; terminated and
// waited for by the supervisor, or released without ending it.
#include <optional>
#include <string>
#include <vector>

namespace tavlo::player {

class PlayerProcess {
 public:
  struct Spawned;
  // Starts `program` (a bare name is looked up on the executable search path) with `args`.
  static Spawned spawn(const std::string& program, const std::vector<std::string>& args);

  PlayerProcess(PlayerProcess&& other) noexcept;
  PlayerProcess& operator=(PlayerProcess&& other) noexcept;
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;
  // Releasing a handle never ends the process.
  ~PlayerProcess();

  long id() const { return pid_; }
  // Ends the process and waits until it is gone; failures are ignored.
  void terminate_and_wait();

 private:
  explicit PlayerProcess(long pid) : pid_(pid) {}
  void release();
  long pid_ = -1;
};

struct PlayerProcess::Spawned {
  std::optional<PlayerProcess> process;
  std::string error;  // the system's error text when there is no process
};

}  // namespace tavlo::player
