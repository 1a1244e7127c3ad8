/*
 * Tests lookup_asset on a hand-built set of Brotli-compressed files and on the table compiled into
 * the program. A request resolves to the exact path (extra leading slashes collapsed), then path
 * plus ".html", then path plus "/index.html", and otherwise to the start page. The result carries
 * the decompressed body and a content type, and it has a Content-Security-Policy only for HTML.
 * The last test hashes every embedded script and the start page's inline script and checks that
 * each hash is in script_hashes.
 */
#include "asset_lookup.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// A small UI build, really Brotli-compressed.
class Fixture {
 public:
  // Compresses at quality 5 into a buffer sized by BrotliEncoderMaxCompressedSize plus some slack.
  // It then shrinks the buffer to the size the encoder wrote back into size.
  void add(std::string path, std::string content) {
    std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                          reinterpret_cast<const uint8_t*>(content.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    add_raw(std::move(path), std::move(out), content.size());
  }
  // EmbeddedFile entries refer into paths_ and blobs_. Those are deques because push_back on a
  // deque never moves existing elements, so earlier entries stay valid. files_ is re-sorted by
  // path after every add.
  void add_raw(std::string path, std::string data, std::size_t original) {
    paths_.push_back(std::move(path));
    blobs_.push_back(std::move(data));
    files_.push_back({paths_.back(), reinterpret_cast<const unsigned char*>(blobs_.back().data()), blobs_.back().size(), original});
    std::sort(files_.begin(), files_.end(), [](const EmbeddedFile& a, const EmbeddedFile& b) { return a.path < b.path; });
  }
  // The script-hash list of this set is left empty.
  EmbeddedSet set() const { return {files_, {}}; }

 private:
  std::deque<std::string> paths_, blobs_;
  std::vector<EmbeddedFile> files_;
};

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);

Fixture ui_build() {
  Fixture f;
  f.add("/index.html", "<!doctype html><title>start</title>");
  f.add("/_app/version.json", "{\"version\":\"1\"}");
  f.add("/_app/immutable/entry/app.js", "export const a = 1;");
  f.add("/_app/immutable/assets/app.css", "body{}");
  f.add("/icon.svg", "<svg/>");
  f.add("/poster.png", kPng);
  f.add("/blob.bin", std::string("\x01\x02\x00\x03", 4));
  f.add("/about.html", "<p>about</p>");
  f.add("/help/index.html", "<p>help</p>");
  return f;
}

TEST(AssetLookup, PathsFallBackInOrderWithTypesAndPolicy) {
  const Fixture f = ui_build();
  const std::string csp = "default-src 'self'";
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  };
  // Rows cover an empty request, extra leading slashes, unknown routes falling back to
  // /index.html, and the two suffix fallbacks. They also cover a missing file under /_app, which
  // gets the start page rather than nothing.
  const Case cases[] = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/browse", "/index.html", "text/html"},  // not a file: the start page, the UI routes it
      {"/title/7", "/index.html", "text/html"},
      {"/_app/version.json", "/_app/version.json", "application/json"},
      {"///_app/version.json", "/_app/version.json", "application/json"},
      {"/_app/immutable/entry/app.js", "/_app/immutable/entry/app.js", "text/javascript"},
      {"/_app/immutable/assets/app.css", "/_app/immutable/assets/app.css", "text/css"},
      {"/icon.svg", "/icon.svg", "image/svg+xml"},
      {"/poster.png", "/poster.png", "image/png"},  // by content
      {"/blob.bin", "/blob.bin", "application/octet-stream"},
      {"/about", "/about.html", "text/html"},        // path + ".html"
      {"/help", "/help/index.html", "text/html"},    // path + "/index.html"
      {"/_app/missing.js", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto asset = lookup_asset(f.set(), c.request, csp);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->key, c.key);
    EXPECT_EQ(asset->content_type, c.type);
    // Only HTML answers carry the policy, and it is the csp string passed in, unchanged.
    const bool html = std::string(c.type) == "text/html";
    EXPECT_EQ(asset->content_security_policy.has_value(), html);
    if (html) {
      EXPECT_EQ(*asset->content_security_policy, csp);
    }
  }
  // Bodies come back decompressed byte for byte, binary image data included.
  EXPECT_EQ(lookup_asset(f.set(), "/_app/version.json", csp)->body, "{\"version\":\"1\"}");
  EXPECT_EQ(lookup_asset(f.set(), "/poster.png", csp)->body, kPng);
}

TEST(AssetLookup, WithoutStartPageOrWithBrokenDataNothingIsServed) {
  Fixture empty;
  empty.add("/_app/version.json", "{}");
  // With no /index.html the fallback has nowhere to go, so an unknown route yields no asset, while
  // an exact file still resolves.
  EXPECT_FALSE(lookup_asset(empty.set(), "/browse", "").has_value());
  EXPECT_TRUE(lookup_asset(empty.set(), "/_app/version.json", "").has_value());

  Fixture broken;
  // This body is not valid Brotli, so decompressing the start page fails and the lookup returns
  // nothing instead of broken content.
  broken.add_raw("/index.html", "not brotli at all", 40);
  EXPECT_FALSE(lookup_asset(broken.set(), "/", "").has_value());
}

// Builds a CSP hash source: the SHA-256 of the text in standard padded Base64 behind the "sha256-"
// prefix, the form expected in script_hashes.
std::string sha256_source(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // sodium_base64_ENCODED_LEN counts the terminating nul, so b64 can be turned into a std::string
  // as a C string.
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("sha256-") + b64;
}

// The table compiled into the program from the real UI build.
TEST(EmbeddedUi, HoldsTheUiBuildAndHashesOfEveryScript) {
  // sodium_init must succeed before crypto_hash_sha256 is used.
  ASSERT_EQ(sodium_init() < 0, false);
  const EmbeddedSet& ui = embedded_ui();
  const std::vector<std::string> hashes(ui.script_hashes.begin(), ui.script_hashes.end());
  ASSERT_TRUE(lookup_asset(ui, "/_app/version.json", "").has_value());
  EXPECT_EQ(lookup_asset(ui, "/_app/version.json", "")->content_type, "application/json");

  std::size_t scripts = 0;
  // Every embedded path must resolve to itself rather than to the start-page fallback, and every
  // script's hash must be listed.
  for (const auto& f : ui.files) {
    EXPECT_EQ(f.path.front(), '/');
    const auto asset = lookup_asset(ui, f.path, "");
    ASSERT_TRUE(asset.has_value()) << f.path;
    EXPECT_EQ(asset->key, f.path);
    if (asset->content_type == "text/javascript") {
      ++scripts;
      EXPECT_NE(std::find(hashes.begin(), hashes.end(), sha256_source(asset->body)), hashes.end()) << f.path;
    }
  }
  // The start page's inline script is hashed exactly as it appears between its tags.
  const std::string html = lookup_asset(ui, "/index.html", "")->body;
  const auto open = html.find("<script>");
  ASSERT_NE(open, std::string::npos);
  // 8 is the length of "<script>", so the hashed text starts right after the opening tag and ends
  // before the next closing tag.
  const auto body_start = open + 8;
  const std::string inline_script = html.substr(body_start, html.find("</script>", body_start) - body_start);
  EXPECT_NE(std::find(hashes.begin(), hashes.end(), sha256_source(inline_script)), hashes.end());
  // There must be one hash per JavaScript file plus one for the inline script, so an extra or a
  // missing hash fails here.
  EXPECT_EQ(hashes.size(), scripts + 1);
}

}  // namespace
}  // namespace tavlo
