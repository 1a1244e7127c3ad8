/*
 * Keeps the application's own commands in insertion order in a vector searched linearly by exact
 * name. add refuses duplicates, set_handler replaces a handler in place, and find returns a
 * pointer into the vector, which a later add may invalidate.
 */
#include <algorithm>

#include "command_context.hpp"

namespace tavlo {

bool CommandRegistry::add(CommandSpec command) {
  // A duplicate leaves the existing entry and its handler untouched.
  if (find(command.name) != nullptr) return false;
  commands_.push_back(std::move(command));
  return true;
}

bool CommandRegistry::set_handler(std::string_view name, CommandHandler handler) {
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const CommandSpec& c) { return c.name == name; });
  if (it == commands_.end()) return false;
  it->handler = std::move(handler);
  return true;
}

const CommandSpec* CommandRegistry::find(std::string_view name) const {
  // Exact, case-sensitive comparison of the whole name.
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const CommandSpec& c) { return c.name == name; });
  return it == commands_.end() ? nullptr : &*it;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& c : commands_) out.push_back(c.name);
  return out;
}

}  // namespace tavlo
