#pragma once
// Exact origin comparison: scheme, host and port must all match; never a prefix test.
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;  // empty when the address names none
  bool operator==(const Origin&) const = default;
};

// The origin of an absolute address such as "tavlo://app/index.html"; nullopt when it has none
// (no "//" authority, user info, an empty host or a malformed port).
std::optional<Origin> origin_of(std::string_view url);

bool same_origin(std::string_view url, const Origin& expected);

// Compares secrets without stopping at the first difference.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace tavlo
