#pragma once
// What every host operation answers: one JSON value, or one error text for the page.
#include <string>
#include <utility>

#include "json.hpp"

namespace tavlo {

class Outcome {
 public:
  static Outcome success(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome failure(std::string message) { return Outcome(false, nullptr, std::move(message)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool ok, Json value, std::string error) : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

}  // namespace tavlo
