#pragma once
#include <cstdint>
namespace tavlo::player {
void embed_player_window(std::int64_t main_window);
}
