#pragma once
// Which player executable to run, and the fixed command line it gets.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::player {

// File name of the player shipped beside the host, tagged with the build's target triple.
std::string bundled_player_name();

struct PlayerPathInputs {
  std::optional<std::string> mpv_path_env;         // MPV_PATH, when set
  std::optional<std::filesystem::path> exe_folder;  // folder of the running host, when known
  std::optional<std::filesystem::path> dev_binaries_folder;  // build tree's "binaries", when compiled in
};

// First match wins: MPV_PATH (unchecked), the tagged and plain name beside the host, the tagged
// name in the development binaries folder, then the bare name for the executable search path.
std::string resolve_player_path(const PlayerPathInputs& inputs);
std::string resolve_player_path();

// Inputs of the running process: environment, /proc/self/exe and the build-time binaries folder.
PlayerPathInputs current_player_path_inputs();

std::vector<std::string> player_arguments(const std::string& endpoint_name, std::optional<std::int64_t> window_handle);

}  // namespace tavlo::player
