#pragma once
// The answer of a player operation: success, or one text the user can act on.
#include <optional>
#include <string>
#include <utility>

namespace tavlo::player {

struct PlayerResult {
  std::optional<std::string> error;

  static PlayerResult success() { return {}; }
  static PlayerResult failure(std::string text) { return PlayerResult{std::move(text)}; }
  bool ok() const { return !error.has_value(); }
};

}  // namespace tavlo::player
