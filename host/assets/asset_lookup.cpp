/*
 * Resolves a request path to one embedded UI file, inflates it with Brotli and labels it with a
 * content type. lookup_asset strips the path, tries its fallback keys through a binary search over
 * the sorted table, decompresses the first hit and attaches the policy only to HTML.
 * content_type_for decides by extension first, then by leading bytes, then by whether every byte
 * looks like text.
 */
#include "asset_lookup.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace tavlo {
namespace {

// Binary search, so the table must be sorted by path; an inexact match gives nullptr.
const EmbeddedFile* find(const EmbeddedSet& files, std::string_view key) {
  auto it = std::lower_bound(files.files.begin(), files.files.end(), key,
                             [](const EmbeddedFile& f, std::string_view k) { return f.path < k; });
  return it != files.files.end() && it->path == key ? &*it : nullptr;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<std::string> decompress(const EmbeddedFile& f) {
  // The buffer is sized to the recorded original size; a failed decode or one of a different
  // length gives nullopt.
  std::string out(f.original_size, '\0');
  size_t out_size = out.size();
  if (BrotliDecoderDecompress(f.size, f.data, &out_size, reinterpret_cast<uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != f.original_size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::string content_type_for(std::string_view path, std::string_view body) {
  // Extensions win over content, so a .json file is application/json whatever it holds.
  static const std::pair<std::string_view, std::string_view> by_extension[] = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
      {".json", "application/json"}, {".svg", "image/svg+xml"},
  };
  for (const auto& [ext, type] : by_extension) {
    if (ends_with(path, ext)) return std::string(type);
  }
  // Entries are tested in order against the body's first bytes; the icon entry is built with an
  // explicit length because it contains NUL bytes.
  static const std::pair<std::string_view, std::string_view> by_magic[] = {
      {"\x89PNG\r\n\x1a\n", "image/png"}, {"\xff\xd8\xff", "image/jpeg"}, {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},           {"wOF2", "font/woff2"},         {"wOFF", "font/woff"},
      {std::string_view("\0\0\1\0", 4), "image/x-icon"}, {"%PDF-", "application/pdf"},
  };
  for (const auto& [magic, type] : by_magic) {
    if (starts_with(body, magic)) return std::string(type);
  }
  if (body.size() >= 12 && body.substr(0, 4) == "RIFF" && body.substr(8, 4) == "WEBP") return "image/webp";
  // Bytes at or above 0x20, non-ASCII included, count as text; an empty body passes all_of and
  // becomes text/plain, while one other control byte makes it octet-stream.
  const bool text = std::all_of(body.begin(), body.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\n' || c == '\r' || c == '\t';
  });
  return text ? "text/plain" : "application/octet-stream";
}

std::optional<Asset> lookup_asset(const EmbeddedSet& files, std::string_view request_path, const std::string& csp) {
  while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
  std::string path = request_path.empty() ? std::string("index.html") : std::string(request_path);

  // For "movies" the keys tried are "/movies", "/movies.html", "/movies/index.html", then
  // "/index.html".
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    const EmbeddedFile* f = find(files, key);
    if (f == nullptr) continue;
    auto body = decompress(*f);
    // A decompression failure ends the lookup instead of moving to the next candidate.
    if (!body) return std::nullopt;
    Asset asset{key, content_type_for(key, *body), std::move(*body), std::nullopt};
    if (asset.content_type == "text/html") asset.content_security_policy = csp;
    return asset;
  }
  return std::nullopt;
}

}  // namespace tavlo
