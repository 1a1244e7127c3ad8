/*
 * Builds the JSON command objects sent to the player and turns each into a single text line. Only
 * command and set_property carry a request_id.
 */
#include "ipc_messages.hpp"

namespace tavlo::player {

using nlohmann::json;

json observe_message(const ObservedProperty& property) {
  return json{{"command", json::array({"observe_property", property.id, std::string(property.name)})}};
}

json command_message(json args, std::uint64_t request_id) {
  return json{{"command", std::move(args)}, {"request_id", request_id}};
}

json set_property_message(const std::string& name, json value, std::uint64_t request_id) {
  return json{{"command", json::array({"set_property", name, std::move(value)})}, {"request_id", request_id}};
}

json quit_message() { return json{{"command", json::array({"quit"})}}; }

std::string serialize_line(const json& message) {
  // Indent -1 yields one line, and JSON escapes newlines inside strings, so the appended "\n" is
  // the only line break.
  std::string line = message.dump(-1, ' ', false, json::error_handler_t::replace);
  line.push_back('\n');
  return line;
}

}  // namespace tavlo::player
