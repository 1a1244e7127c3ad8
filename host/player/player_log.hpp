#pragma once
// The player's diagnostic log: each line goes to standard error as "[mpv] <line>" and is appended
// to "tavlo-mpv.log" in the temporary folder. Failures to write are ignored.
#include <filesystem>
#include <string_view>

namespace tavlo::player {

std::filesystem::path player_log_path();
void player_log(std::string_view line);

}  // namespace tavlo::player
