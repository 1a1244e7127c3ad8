/*
 * Registers the four player commands with their parameter lists, each with a handler that answers
 * a failure naming that command.
 */
#include "player_commands.hpp"

namespace tavlo {
namespace {

CommandHandler not_wired(std::string name) {
  // name is captured by value, so each handler keeps its own command name.
  return [name](CommandContext&, const Json&) {
    return Outcome::failure("Přehrávač v této verzi ještě není zapojen — příkaz " + name + " nelze provést.");
  };
}

}  // namespace

void add_player_commands(CommandRegistry& commands) {
  using K = Param::Kind;
  commands.add({"mpv_stop", {}, not_wired("mpv_stop")});
  commands.add({"mpv_start", {}, not_wired("mpv_start")});
  commands.add({"mpv_command", {{"args", K::array}}, not_wired("mpv_command")});
  commands.add({"mpv_set_property", {{"name", K::string}, {"value", K::any}}, not_wired("mpv_set_property")});
}

}  // namespace tavlo
