/*
 * Chooses which player executable to run and builds the fixed argument list it gets. The search
 * works on an explicit PlayerPathInputs; the parameterless overload fills that from the running
 * process's environment, its own executable link and a folder compiled in at build time.
 * player_arguments always puts the IPC server option first and adds the window handle last, only
 * when one is given.
 */
#include "player_path.hpp"

#include <cstdlib>
#include <system_error>

namespace tavlo::player {

namespace fs = std::filesystem;

// The name follows the compile target; for example, an x86-64 build looks for
// "mpv-x86_64-unknown-linux-gnu".
std::string bundled_player_name() {
#if defined(__x86_64__)
  return "mpv-x86_64-unknown-linux-gnu";
#elif defined(__aarch64__)
  return "mpv-aarch64-unknown-linux-gnu";
#else
  return "mpv-unknown-linux-gnu";
#endif
}

namespace {

// "Exists" means the file system reports metadata for the path (links followed).
bool has_metadata(const fs::path& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  return !ec;
}

// Paths travel as text; a name that is not valid UTF-8 keeps its bytes (the kernel takes them as they are).
std::string as_text(const fs::path& path) { return path.native(); }

}  // namespace

std::string resolve_player_path(const PlayerPathInputs& in) {
  // An empty MPV_PATH counts as unset. A non-empty one is returned without checking that the file
  // exists.
  if (in.mpv_path_env && !in.mpv_path_env->empty()) return *in.mpv_path_env;
  if (in.exe_folder) {
    // Beside the host, the tagged name is tried before the plain "mpv".
    for (const auto& name : {bundled_player_name(), std::string("mpv")}) {
      auto candidate = *in.exe_folder / name;
      if (has_metadata(candidate)) return as_text(candidate);
    }
  }
  if (in.dev_binaries_folder) {
    auto candidate = *in.dev_binaries_folder / bundled_player_name();
    if (has_metadata(candidate)) return as_text(candidate);
  }
  // The bare name leaves the lookup to the executable search path at spawn time, so a missing
  // player shows up as a spawn error.
  return "mpv";
}

PlayerPathInputs current_player_path_inputs() {
  PlayerPathInputs in;
  if (const char* env = std::getenv("MPV_PATH")) in.mpv_path_env = env;
  std::error_code ec;
  // If the link cannot be read, exe_folder stays empty and that step of the search is skipped.
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) in.exe_folder = exe.parent_path();
#ifdef TAVLO_DEV_BINARIES_DIR
  in.dev_binaries_folder = fs::path(TAVLO_DEV_BINARIES_DIR);
#endif
  return in;
}

std::string resolve_player_path() { return resolve_player_path(current_player_path_inputs()); }

std::vector<std::string> player_arguments(const std::string& endpoint_name, std::optional<std::int64_t> window_handle) {
  std::vector<std::string> args{
      "--input-ipc-server=" + endpoint_name,
      "--idle=yes",
      "--force-window=yes",
      "--keep-open=yes",
      "--alang=cs,cze,ces,sk,slo,slk,en,eng",
      "--slang=cs,cze,ces,sk,slo,slk,en,eng",
      "--sub-visibility=yes",
      "--sub-auto=fuzzy",
      "--no-osc",
      "--no-input-default-bindings",
      "--osd-level=0",
      "--no-window-dragging",
      "--cache=yes",
      "--cache-secs=60",
      "--demuxer-max-bytes=256MiB",
      "--demuxer-readahead-secs=30",
      "--hwdec=auto-safe",
      "--title=TAVLO",
  };
  // Without a handle the list has 18 entries, which the command-line test checks.
  if (window_handle) args.push_back("--wid=" + std::to_string(*window_handle));
  return args;
}

}  // namespace tavlo::player
