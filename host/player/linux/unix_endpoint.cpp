/*
 * Connects to the player's Unix socket in a per-user private folder and splits the connection into
 * a read half and a write half. prepare checks the socket's parent folder. connect_once connects,
 * checks with SO_PEERCRED that the peer is the expected pid, then duplicates the descriptor so
 * each half owns its own socket on the same connection. Destroying the write half ends only the
 * sending direction.
 */
#include "unix_endpoint.hpp"

#include <asio/local/stream_protocol.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tavlo::player {

namespace fs = std::filesystem;
using asio::local::stream_protocol;

fs::path private_runtime_folder() {
  // $XDG_RUNTIME_DIR is returned unchecked here; prepare later checks it through
  // ensure_private_folder.
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
  std::error_code ec;
  auto tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  // The uid in the name keeps users' folders apart; this function only builds the path, and
  // ensure_private_folder creates the folder.
  return tmp / ("tavlo-" + std::to_string(::getuid()));
}

PlayerResult ensure_private_folder(const fs::path& folder) {
  // EEXIST is accepted; the checks below decide whether the existing entry will do.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return PlayerResult::failure(folder.string() + ": " + std::generic_category().message(errno));
  struct stat info {};
  // lstat does not follow links, so a symlink fails the S_ISDIR test instead of being followed.
  if (::lstat(folder.c_str(), &info) != 0)
    return PlayerResult::failure(folder.string() + ": " + std::generic_category().message(errno));
  // Any group or other permission bit fails the check. Example: mode 0755 & 077 = 055.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
    return PlayerResult::failure("složka " + folder.string() + " není soukromá složka tohoto uživatele");
  return PlayerResult::success();
}

namespace {

class SocketReadHalf final : public ReadHalf {
 public:
  explicit SocketReadHalf(stream_protocol::socket socket) : socket_(std::move(socket)) {}
  asio::awaitable<std::size_t> read_some(asio::mutable_buffer buffer, std::error_code& error) override {
    // redirect_error stores the failure in `error` instead of throwing. At end of stream that is
    // asio's eof with 0 bytes, which the pump treats as the end.
    co_return co_await socket_.async_read_some(buffer, asio::redirect_error(asio::use_awaitable, error));
  }

 private:
  stream_protocol::socket socket_;
};

class SocketWriteHalf final : public WriteHalf {
 public:
  explicit SocketWriteHalf(stream_protocol::socket socket) : socket_(std::move(socket)) {}
  // Dropping the write half ends our sending direction, as closing a pipe's write handle does;
  // the read half holds its own descriptor and keeps reading.
  ~SocketWriteHalf() override {
    std::error_code ignored;
    // The read half holds a duplicate descriptor, so close alone would not end the connection.
    // shutdown_send acts on the shared socket, and the peer sees the end of our input.
    socket_.shutdown(stream_protocol::socket::shutdown_send, ignored);
    socket_.close(ignored);
  }
  asio::awaitable<std::error_code> write_all(std::string_view bytes) override {
    std::error_code error;
    std::size_t written =
        co_await asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()), asio::redirect_error(asio::use_awaitable, error));
    // A short write without an error code is still turned into io_error, so callers never see
    // partial success.
    if (!error && written != bytes.size()) error = std::make_error_code(std::errc::io_error);
    co_return error;
  }
  // A socket has no buffer of ours to flush.
  std::error_code flush() override { return {}; }

 private:
  stream_protocol::socket socket_;
};

class UnixEndpoint final : public PlayerEndpoint {
 public:
  explicit UnixEndpoint(fs::path path) : path_(std::move(path)), name_(path_.string()) {}

  const std::string& name() const override { return name_; }

  PlayerResult prepare() override { return ensure_private_folder(path_.parent_path()); }

  asio::awaitable<ConnectAttempt> connect_once(long expected_peer) override {
    auto executor = co_await asio::this_coro::executor;
    stream_protocol::socket socket(executor);
    std::error_code error;
    co_await socket.async_connect(stream_protocol::endpoint(name_), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return ConnectAttempt{std::nullopt, error.message()};

    // Whoever can bind the name could pose as the player: talk only to the process we started.
    ucred peer{};
    socklen_t size = sizeof peer;
    // On any failure the local socket is closed by its destructor when the coroutine returns.
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
      co_return ConnectAttempt{std::nullopt, std::generic_category().message(errno)};
    if (peer.pid != expected_peer) {
      socket.close(error);
      co_return ConnectAttempt{std::nullopt, "na " + name_ + " naslouchá cizí proces (pid " + std::to_string(peer.pid) + ")"};
    }

    // The duplicate has close-on-exec, so it is not inherited by programs started later.
    int read_fd = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (read_fd < 0) co_return ConnectAttempt{std::nullopt, std::generic_category().message(errno)};
    // read_socket takes ownership of read_fd and closes it when destroyed.
    stream_protocol::socket read_socket(executor, stream_protocol(), read_fd);
    Connection connection{std::make_unique<SocketReadHalf>(std::move(read_socket)),
                          std::make_unique<SocketWriteHalf>(std::move(socket))};
    co_return ConnectAttempt{std::move(connection), {}};
  }

 private:
  fs::path path_;
  std::string name_;
};

}  // namespace

std::unique_ptr<PlayerEndpoint> make_unix_endpoint(fs::path socket_path) {
  return std::make_unique<UnixEndpoint>(std::move(socket_path));
}

std::unique_ptr<PlayerEndpoint> make_default_endpoint() {
  // The host's own pid in the name gives each host process a separate socket.
  return make_unix_endpoint(private_runtime_folder() / ("tavlo-mpv-" + std::to_string(::getpid())));
}

}  // namespace tavlo::player
