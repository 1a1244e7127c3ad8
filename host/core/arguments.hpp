#pragma once
// Command parameters and the decoding of the page's arguments object.
#include <string>
#include <string_view>
#include <vector>

#include "json.hpp"
#include "outcome.hpp"

namespace tavlo {

struct Param {
  enum class Kind { any, string, boolean, number, integer, array, object, string_or_null, channel };
  // The host's name, snake_case; the page's key is its camelCase form.
  std::string name;
  Kind kind = Kind::any;
};

// "on_event" -> "onEvent"; single words stay as they are.
std::string camel_case(std::string_view snake);

// Checks `raw` (the page's arguments; null counts as an empty object) against `params`. On success
// the value is an object keyed by the parameters' host names; on failure the text names the key and
// the command.
Outcome decode_arguments(std::string_view command, const std::vector<Param>& params, const Json& raw);

}  // namespace tavlo
