/*
 * Keeps one copy per user running. acquire takes an exclusive, non-blocking flock on a lock file
 * in a private runtime folder. The winner listens on a Unix socket beside the lock file, while a
 * loser connects, writes its working directory and arguments as one JSON object, and reports that
 * its start was handed over. Each incoming connection is read to its end on the main loop and
 * passed to the stored callback. release, also run by the destructor, stops listening, removes the
 * socket and closes the lock file.
 */
#include "single_instance.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "json.hpp"

namespace tavlo::linux_shell {
namespace {

// lstat does not follow a symlink, so a link to a directory fails S_ISDIR; the folder must also
// belong to the current user and grant no group or other permissions.
bool private_folder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

std::string current_dir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  auto* on_second = static_cast<SingleInstanceGuard::SecondInstance*>(self);
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string message;
  char buf[4096];
  for (;;) {
    const gssize n = g_input_stream_read(in, buf, sizeof buf, nullptr, nullptr);
    // Reads until end of stream, a read error, or more than 1 MiB collected; the sender closes its
    // end after writing, which gives the end of stream.
    if (n <= 0 || message.size() > (1 << 20)) break;
    message.append(buf, static_cast<std::size_t>(n));
  }
  std::vector<std::string> args;
  std::string cwd;
  try {
    const auto j = Json::parse(message);
    cwd = j.value("cwd", "");
    for (const auto& a : j.value("args", Json::array())) {
      if (a.is_string()) args.push_back(a.get<std::string>());
    }
  } catch (const std::exception&) {
    // A malformed hand-over still means "someone started the application".
  }
  (*on_second)(std::move(args), std::move(cwd));
  return TRUE;
}

}  // namespace

std::string runtime_folder(const std::string& identifier) {
  if (const char* xdg = g_getenv("XDG_RUNTIME_DIR"); xdg && *xdg && private_folder(xdg)) return xdg;
  // For example, with identifier "app", user id 1000 and a temporary folder of /tmp, the fallback
  // is /tmp/app-1000; mkdir fails quietly when it exists, and the check below still rejects it
  // unless it is a private directory.
  const std::string fallback = std::string(g_get_tmp_dir()) + "/" + identifier + "-" + std::to_string(getuid());
  mkdir(fallback.c_str(), 0700);
  return private_folder(fallback) ? fallback : std::string();
}

SingleInstanceGuard::Role SingleInstanceGuard::acquire(const std::string& identifier, const std::vector<std::string>& args,
                                                       SecondInstance on_second) {
  const std::string folder = runtime_folder(identifier);
  if (folder.empty()) return Role::unguarded;
  const std::string lock_path = folder + "/" + identifier + ".lock";
  const std::string socket_path = folder + "/" + identifier + ".sock";

  const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Role::unguarded;
  // LOCK_NB makes a held lock fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    // Another copy holds the lock: hand our start over to it.
    GSocketClient* client = g_socket_client_new();
    GSocketAddress* address = g_unix_socket_address_new(socket_path.c_str());
    GSocketConnection* connection =
        g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
    bool sent = false;
    if (connection) {
      const std::string message = Json{{"cwd", current_dir()}, {"args", args}}.dump();
      GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
      // Counts as sent only if both the whole write and the close succeed; the close ends the
      // stream that the listener reads to its end.
      sent = g_output_stream_write_all(out, message.data(), message.size(), nullptr, nullptr, nullptr) &&
             g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
      g_object_unref(connection);
    }
    g_object_unref(address);
    g_object_unref(client);
    // Not found (the other copy is starting or ending): carry on as an ordinary copy.
    return sent ? Role::handed_over : Role::unguarded;
  }

  // Keeping the descriptor open holds the flock until release closes it.
  lock_fd_ = fd;
  socket_path_ = socket_path;
  on_second_ = std::move(on_second);
  unlink(socket_path.c_str());  // a stale socket of a copy that has ended; we hold the lock
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(socket_path.c_str());
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "hand-over socket %s: %s\n", socket_path.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(address);
  chmod(socket_path.c_str(), 0600);
  // The handler gets a pointer to this guard's own member, so the guard must stay in place and
  // alive while the service runs.
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), &on_second_);
  g_socket_service_start(service);
  service_ = service;
  return Role::first;
}

void SingleInstanceGuard::release() {
  if (service_) {
    g_socket_service_stop(G_SOCKET_SERVICE(service_));
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
    service_ = nullptr;
  }
  if (!socket_path_.empty()) {
    unlink(socket_path_.c_str());
    socket_path_.clear();
  }
  if (lock_fd_ >= 0) {
    close(lock_fd_);
    lock_fd_ = -1;
  }
}

}  // namespace tavlo::linux_shell
