/*
 * Parses an absolute address into scheme, host and port for exact origin comparison, and compares
 * secret strings without an early exit.
 */
#include "origin.hpp"

namespace tavlo {

std::optional<Origin> origin_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  Origin o;
  o.scheme = std::string(url.substr(0, colon));
  // Only lowercase letters, digits, +, - and . pass, so an uppercase scheme yields nullopt rather
  // than being folded.
  for (char c : o.scheme) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!ok) return std::nullopt;
  }
  auto rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  const auto end = rest.find_first_of("/?#");
  const auto authority = rest.substr(0, end);
  // Addresses with user info or a backslash in the authority have no origin here.
  if (authority.find('@') != std::string_view::npos || authority.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto port_colon = authority.rfind(':');
  const bool bracketed = !authority.empty() && authority.front() == '[';
  // For "[::1]:8080" no "]" follows the last colon, so "8080" is the port; for "[::1]" a "]" does
  // follow it, so the whole bracketed text is the host.
  if (port_colon != std::string_view::npos && !(bracketed && authority.find(']', port_colon) != std::string_view::npos)) {
    o.host = std::string(authority.substr(0, port_colon));
    o.port = std::string(authority.substr(port_colon + 1));
    if (o.port.empty()) return std::nullopt;
    for (char c : o.port) {
      if (c < '0' || c > '9') return std::nullopt;
    }
  } else {
    o.host = std::string(authority);
  }
  if (o.host.empty()) return std::nullopt;
  return o;
}

bool same_origin(std::string_view url, const Origin& expected) {
  const auto o = origin_of(url);
  return o.has_value() && *o == expected;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // A length mismatch starts diff at 1, and the loop still runs over the shorter length.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const auto n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace tavlo
