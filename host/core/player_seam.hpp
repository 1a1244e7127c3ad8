#pragma once
// The player's seam. The table already holds the four player commands (mpv_start, mpv_command,
// mpv_set_property, mpv_stop) with their parameters and a placeholder answer. When the player library
// is built (host/player/CMakeLists.txt exists, defining the target `tavlo_player`), start-up calls
// tavlo::player::attach once on the main thread, before the window exists. It must register MpvState
// in `states` (created empty) and give the four commands their handlers with
// commands.set_handler(...). Handlers reach the window handle, events and the task pool through
// their CommandContext.
#include "command_context.hpp"

namespace tavlo::player {

void attach(CommandRegistry& commands, StateRegistry& states);

}  // namespace tavlo::player
