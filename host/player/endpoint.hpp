#pragma once
// The player's IPC endpoint behind one small interface: connect, then a read half for the event
// pump and a write half for the commands. The supervisor and the pump only see this interface.
#include <asio/awaitable.hpp>
#include <asio/buffer.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "player_result.hpp"

namespace tavlo::player {

class ReadHalf {
 public:
  virtual ~ReadHalf() = default;
  // Reads at least one byte; 0 with an error at the end of the stream or on failure.
  virtual asio::awaitable<std::size_t> read_some(asio::mutable_buffer buffer, std::error_code& error) = 0;
};

class WriteHalf {
 public:
  virtual ~WriteHalf() = default;
  // Writes every byte or fails; a write that accepts nothing counts as a failure.
  virtual asio::awaitable<std::error_code> write_all(std::string_view bytes) = 0;
  virtual std::error_code flush() = 0;
};

struct Connection {
  std::unique_ptr<ReadHalf> reader;
  std::unique_ptr<WriteHalf> writer;
};

struct ConnectAttempt {
  std::optional<Connection> connection;
  std::string error;  // text of the failure when there is no connection
};

class PlayerEndpoint {
 public:
  virtual ~PlayerEndpoint() = default;
  // The address handed to the player with "--input-ipc-server=".
  virtual const std::string& name() const = 0;
  // Makes sure the endpoint can be created (its private folder exists); called before each start.
  virtual PlayerResult prepare() = 0;
  // One attempt; succeeds only when the listening peer is the process `expected_peer`.
  virtual asio::awaitable<ConnectAttempt> connect_once(long expected_peer) = 0;
};

}  // namespace tavlo::player
