#pragma once
// Serving the embedded UI files: path fallbacks, decompression, content type and the policy header.
#include <optional>
#include <string>
#include <string_view>

#include "embedded_files.hpp"

namespace tavlo {

struct Asset {
  std::string key;  // the table key that answered
  std::string content_type;
  std::string body;
  std::optional<std::string> content_security_policy;  // only for HTML
};

// The file for a request path: the path itself, then path + ".html", then path + "/index.html",
// then "index.html". nullopt when even the start page is missing or a file does not decompress.
std::optional<Asset> lookup_asset(const EmbeddedSet& files, std::string_view request_path, const std::string& csp);

// "text/html" for .html, "text/javascript" for .js, ...; other files by their first bytes.
std::string content_type_for(std::string_view path, std::string_view body);

}  // namespace tavlo
