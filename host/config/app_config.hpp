#pragma once
// The host's configuration record: compiled in, constant for the whole run.
#include <string>
#include <utility>
#include <vector>

namespace tavlo {

struct WindowConfig {
  std::string label;
  std::string start_page;
  std::string title;
  int width = 0, height = 0;          // initial inner size, logical pixels
  int min_width = 0, min_height = 0;  // no maximum size
  bool centred = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true;
  bool dark_theme = true;
  bool transparent = true;
  bool fullscreen = false, maximized = false;
  bool visible = true, focused = true;
  bool always_on_top = false, skip_taskbar = false;
  bool host_handles_file_drops = true;
  bool zoom_keys = false;
  bool private_profile = false;
  bool javascript = true;
  bool autofill = true;
};

// Directive name and its sources, in order.
using CspDirective = std::pair<std::string, std::vector<std::string>>;

struct PermissionGrant {
  std::string window_label;
  std::vector<std::string> operations;  // "service.operation"
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string maker_name;
  std::string ui_scheme;  // the internal origin is ui_scheme + "://" + ui_host
  std::string ui_host;
  WindowConfig main_window;
  std::vector<CspDirective> csp;
  std::string update_endpoint;
  std::string update_public_key;  // Base64 of the minisign public-key file; empty when the build has none
  std::vector<PermissionGrant> permissions;
};

// Builds the record from the build settings.
AppConfig make_app_config();

// The Content-Security-Policy header for a served page: the configured directives plus script-src
// with 'self' and one hash source per given script hash ("sha256-..." without quotes).
std::string csp_header(const AppConfig& config, const std::vector<std::string>& script_hashes);

}  // namespace tavlo
