#pragma once
// The host's one shared record of the player. Lock order: `writer_lock` before `child_lock`.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "async_mutex.hpp"
#include "endpoint.hpp"
#include "player_process.hpp"

namespace tavlo::player {

struct MpvState {
  // Held for a whole start and for each message written; a present writer means "player running".
  AsyncMutex writer_lock;
  std::unique_ptr<WriteHalf> writer;  // guarded by writer_lock

  std::mutex child_lock;
  std::optional<PlayerProcess> child;  // guarded by child_lock

  std::atomic<std::uint64_t> next_request_id{100};
};

}  // namespace tavlo::player
