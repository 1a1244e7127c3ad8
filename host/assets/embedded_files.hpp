#pragma once
// The UI build compiled into the program: Brotli-compressed files keyed by absolute path, and the
// 'sha256-...' sources of the start page's inline script and every script file.
#include <cstddef>
#include <span>
#include <string_view>

namespace tavlo {

struct EmbeddedFile {
  std::string_view path;  // "/index.html", "/_app/version.json", ...
  const unsigned char* data;
  std::size_t size;
  std::size_t original_size;
};

struct EmbeddedSet {
  std::span<const EmbeddedFile> files;            // sorted by path
  std::span<const std::string_view> script_hashes;  // "sha256-<base64>"
};

// The UI build of this program (generated at build time).
const EmbeddedSet& embedded_ui();

}  // namespace tavlo
