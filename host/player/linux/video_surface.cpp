#include "video_surface.hpp"
namespace tavlo::player {
void embed_player_window(std::int64_t) {}
}
