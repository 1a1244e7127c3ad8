/*
 * Validates the page's arguments object against a command's declared parameters and produces the
 * error texts shown to the page. Each parameter's snake_case name is turned into the camelCase key
 * the page sends, looked up, type-checked with fits and copied into the result under the
 * snake_case name.
 */
#include "arguments.hpp"

namespace tavlo {
namespace {

// Readable names of the kinds, inserted into the error text when an argument has the wrong type.
const char* kind_text(Param::Kind kind) {
  switch (kind) {
    case Param::Kind::any: return "libovolná hodnota";
    case Param::Kind::string: return "text";
    case Param::Kind::boolean: return "pravdivostní hodnota";
    case Param::Kind::number: return "číslo";
    case Param::Kind::integer: return "celé číslo";
    case Param::Kind::array: return "pole";
    case Param::Kind::object: return "objekt";
    case Param::Kind::string_or_null: return "text nebo null";
    case Param::Kind::channel: return "kanál";
  }
  return "?";
}

bool fits(Param::Kind kind, const Json& v) {
  switch (kind) {
    case Param::Kind::any: return true;
    case Param::Kind::string: return v.is_string();
    case Param::Kind::boolean: return v.is_boolean();
    case Param::Kind::number: return v.is_number();
    case Param::Kind::integer: return v.is_number_integer();
    case Param::Kind::array: return v.is_array();
    case Param::Kind::object: return v.is_object();
    case Param::Kind::string_or_null: return v.is_string() || v.is_null();
    case Param::Kind::channel: {
      // A channel must be an object with exactly one key holding a positive integer, e.g.
      // {"__tavloChannel": 3}; any extra key fails.
      if (!v.is_object() || v.size() != 1) return false;
      auto it = v.find("__tavloChannel");
      return it != v.end() && it->is_number_integer() && it->get<std::int64_t>() > 0;
    }
  }
  return false;
}

}  // namespace

// Underscores are dropped and a following lowercase ASCII letter is raised; a leading underscore
// is kept because out is still empty, so "_x" stays "_x" and "a__b" becomes "aB".
std::string camel_case(std::string_view snake) {
  std::string out;
  out.reserve(snake.size());
  bool upper_next = false;
  for (char c : snake) {
    if (c == '_' && !out.empty()) {
      upper_next = true;
      continue;
    }
    if (upper_next && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    upper_next = false;
    out.push_back(c);
  }
  return out;
}

Outcome decode_arguments(std::string_view command, const std::vector<Param>& params, const Json& raw) {
  const std::string cmd(command);
  // Null is taken as an empty object, so a command without parameters succeeds on null.
  if (!raw.is_null() && !raw.is_object()) {
    return Outcome::failure("Příkaz „" + cmd + "“: argumenty musí být objekt.");
  }
  Json decoded = Json::object();
  for (const auto& p : params) {
    const std::string key = camel_case(p.name);
    // The first missing or mistyped parameter ends decoding; undeclared keys are ignored and not
    // copied.
    if (raw.is_null() || !raw.contains(key)) {
      return Outcome::failure("Příkaz „" + cmd + "“: chybí argument „" + key + "“.");
    }
    const Json& v = raw.at(key);
    if (!fits(p.kind, v)) {
      return Outcome::failure("Příkaz „" + cmd + "“: argument „" + key + "“ má být " + kind_text(p.kind) + ".");
    }
    // Stored under the snake_case name, so handlers read args["on_event"] rather than the page's
    // key.
    decoded[p.name] = v;
  }
  return Outcome::success(std::move(decoded));
}

}  // namespace tavlo
