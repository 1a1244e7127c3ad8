#include "player_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace tavlo::player {

std::filesystem::path player_log_path() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  return dir / "tavlo-mpv.log";
}

void player_log(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 8);
  text.append("[mpv] ").append(line).push_back('\n');
  // One write per line keeps lines from concurrent tasks whole.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());

  // The temporary folder is shared with other users: never follow a planted link.
  int fd = ::open(player_log_path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string_view bare(text);
  bare.remove_prefix(6);
  [[maybe_unused]] auto appended = ::write(fd, bare.data(), bare.size());
  ::close(fd);
}

}  // namespace tavlo::player
