#pragma once
// The answer of a player operation: success, or one text the user can act on.
#include <optional>
#include <string>
#include <utility>

namespace tavlo::player {

struct Status {
  std::optional<std::string> error;

  static Status success() { return {}; }
  static Status failure(std::string text) { return Status{std::move(text)}; }
  bool ok() const { return !error.has_value(); }
};

}  // namespace tavlo::player
