/*
 * Tests make_app_config: the product identity and the main window's settings, the
 * Content-Security-Policy directives and the header csp_header builds from them, the update
 * endpoint and key, and the permission grants as PermissionSet reads them. Some expectations
 * depend on the build profile in settings. The update-key check is skipped when the checkout has
 * no key.
 */
#include "app_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "permissions.hpp"
#include "settings.hpp"

namespace tavlo {
namespace {

TEST(AppConfig, IdentityAndMainWindow) {
  const AppConfig c = make_app_config();
  EXPECT_EQ(c.product_name, "TAVLO");
  EXPECT_EQ(c.version, "1.0.0-beta.4");
  // Three lower-case labels: country-code TLD, maker, product word.
  EXPECT_EQ(std::count(c.identifier.begin(), c.identifier.end(), '.'), 2);
  EXPECT_TRUE(c.identifier.ends_with(".tavlo"));
  EXPECT_TRUE(std::none_of(c.identifier.begin(), c.identifier.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
  const WindowConfig& w = c.main_window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "TAVLO");
  EXPECT_EQ(w.start_page, "index.html");
  EXPECT_EQ(std::pair(w.width, w.height), std::pair(1360, 860));
  EXPECT_EQ(std::pair(w.min_width, w.min_height), std::pair(960, 600));
  // Every flag of the main window is pinned here, so changing a window default means changing this
  // test.
  EXPECT_TRUE(w.centred && w.resizable && w.decorations && w.dark_theme && w.transparent && w.visible);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.private_profile || w.zoom_keys);
}

TEST(AppConfig, PolicyHeaderListsDirectivesInOrderAndAddsScriptHashes) {
  AppConfig c;
  c.csp = {{"default-src", {"'self'"}}, {"img-src", {"'self'", "data:"}}};
  // Directives are joined by "; " in the order given and sources by spaces. script-src is always
  // appended last as 'self' followed by each hash in single quotes, and with no hashes it is
  // 'self' alone.
  EXPECT_EQ(csp_header(c, {"sha256-AAA=", "sha256-BBB="}),
            "default-src 'self'; img-src 'self' data:; script-src 'self' 'sha256-AAA=' 'sha256-BBB='");
  EXPECT_EQ(csp_header(c, {}), "default-src 'self'; img-src 'self' data:; script-src 'self'");
}

TEST(AppConfig, PolicyOfThisBuild) {
  const AppConfig c = make_app_config();
  const std::string header = csp_header(c, {"sha256-X="});
  std::vector<std::string> names;
  for (const auto& [name, sources] : c.csp) names.push_back(name);
  // script-src is not among the stored directives; csp_header adds it.
  EXPECT_EQ(names, (std::vector<std::string>{"default-src", "connect-src", "img-src", "media-src", "style-src"}));
  // Relies on the asked directive being present, which the names check above expects.
  auto sources = [&](const std::string& name) {
    return std::find_if(c.csp.begin(), c.csp.end(), [&](const auto& d) { return d.first == name; })->second;
  };
  auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
  EXPECT_EQ(sources("default-src"), (std::vector<std::string>{"'self'"}));
  EXPECT_EQ(sources("media-src"), (std::vector<std::string>{"'self'", "blob:", "https:", "http:"}));
  EXPECT_EQ(sources("style-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
  const auto connect = sources("connect-src");
  EXPECT_EQ(connect.front(), "'self'");
  // These connect sources are required in every profile, including the local addresses on port
  // 8787.
  for (const char* s : {"tavlo:", "http://tavlo.localhost", "http://127.0.0.1:8787", "http://localhost:8787"}) {
    EXPECT_TRUE(has(connect, s)) << s;
  }
  EXPECT_TRUE(has(connect, std::string(settings::service_website)));
  const auto img = sources("img-src");
  EXPECT_EQ(std::vector<std::string>(img.begin(), img.begin() + 2), (std::vector<std::string>{"'self'", "data:"}));
  EXPECT_TRUE(has(img, "https://image.tmdb.org"));
  // In the dev profile the local addresses are also allowed for images; in any other profile the
  // local image source must be absent.
  if (settings::profile == "dev") {
    EXPECT_TRUE(has(connect, "http://127.0.0.1:8787"));
    EXPECT_TRUE(has(img, "http://127.0.0.1:8787"));
    EXPECT_TRUE(has(img, "http://localhost:8787"));
  } else {
    EXPECT_FALSE(has(img, "http://127.0.0.1:8787"));
  }
  EXPECT_TRUE(header.ends_with("; script-src 'self' 'sha256-X='"));
  // Scripts are allowed only by hash, so no nonce may appear in the header.
  EXPECT_EQ(header.find("nonce"), std::string::npos);
}

TEST(AppConfig, UpdateSettings) {
  const AppConfig c = make_app_config();
  // The endpoint stays a template, with the {{...}} placeholders unfilled in the config.
  EXPECT_TRUE(c.update_endpoint.ends_with("/api/update/{{target}}/{{arch}}/{{current_version}}"));
  EXPECT_TRUE(c.update_endpoint.starts_with(std::string(settings::service_base_url)));
  if (c.update_public_key.empty()) GTEST_SKIP() << "no development update key in this checkout";
  // The key is checked only by length and prefix, not decoded.
  EXPECT_EQ(c.update_public_key.size(), 152u);
  EXPECT_TRUE(c.update_public_key.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6"));  // "untrusted comment:"
}

TEST(PermissionSet, MainMayUseItsGrantsAndNothingElse) {
  const AppConfig c = make_app_config();
  PermissionSet p;
  // Grants come straight from the config, so this checks the shipped permission list.
  for (const auto& g : c.permissions) p.grant(g.window_label, g.operations);
  struct Case {
    const char* label;
    const char* service;
    const char* op;
    bool allowed;
  };
  // Labels and operation names match exactly, so "Main", a trailing underscore and unlisted
  // operations such as window.minimize are refused.
  const Case cases[] = {
      {"main", "window", "set_fullscreen", true}, {"main", "window", "is_fullscreen", true},
      {"main", "window", "inner_size", true},     {"main", "event", "listen", true},
      {"main", "event", "unlisten", true},        {"main", "event", "emit", true},
      {"main", "resources", "close", true},       {"main", "dialog", "open", true},
      {"main", "opener", "open_url", true},       {"main", "process", "restart", true},
      {"main", "updater", "check", true},         {"main", "updater", "download_and_install", true},
      {"main", "window", "minimize", false},      {"main", "window", "maximize", false},
      {"main", "window", "close", false},         {"main", "window", "set_title", false},
      {"main", "window", "set_focus", false},     {"main", "window", "hide", false},
      {"main", "dialog", "save", false},          {"main", "dialog", "message", false},
      {"main", "process", "exit", false},         {"main", "opener", "execute", false},
      {"main", "webview", "navigate", false},     {"main", "window", "set_fullscreen_", false},
      {"other", "window", "is_fullscreen", false}, {"Main", "window", "is_fullscreen", false},
  };
  for (const auto& x : cases) {
    EXPECT_EQ(p.allows(x.label, x.service, x.op), x.allowed) << x.label << " " << x.service << "." << x.op;
  }
}

}  // namespace
}  // namespace tavlo
