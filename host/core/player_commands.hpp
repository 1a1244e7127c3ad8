#pragma once
// The four player commands in the table, with their parameters. Until the player library gives
// them handlers they answer a Czech error that says so.
#include "command_context.hpp"

namespace tavlo {

void add_player_commands(CommandRegistry& commands);

}  // namespace tavlo
