/*
 * Builds the constant host configuration from the compiled build settings and renders its
 * Content-Security-Policy header. make_app_config fills the window defaults, assembles the
 * connect-src and img-src lists without duplicates, encodes the update key and lists the
 * operations granted to the main window. csp_header later joins the directives in their stored
 * order and appends script-src with the hashes of the page being served.
 */
#include "app_config.hpp"

#include <algorithm>

#include "settings.hpp"

namespace tavlo {
namespace {

// Standard Base64 with '=' padding; each full 3-byte group gives 4 characters, so a 4-byte input
// gives 4 + 2 characters + "==" = 8.
std::string base64(std::string_view in) {
  static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // The condition i + 2 < size keeps the loop to complete groups; 0, 1 or 2 bytes remain after it
  // and pick the branch below.
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// The service's origin: scheme and host (and port), without any path.
std::string origin_only(std::string_view url) {
  // Text without "://" is returned unchanged.
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  const auto path = url.find('/', scheme_end + 3);
  return std::string(url.substr(0, path));
}

// Empty sources are skipped, so an unset setting adds nothing, and a repeated one keeps its first
// position.
void add_unique(std::vector<std::string>& list, std::string_view v) {
  if (v.empty()) return;
  if (std::find(list.begin(), list.end(), v) == list.end()) list.emplace_back(v);
}

}  // namespace

AppConfig make_app_config() {
  AppConfig c;
  c.product_name = settings::product_name;
  c.version = settings::version;
  c.identifier = settings::identifier;
  c.maker_name = settings::maker_name;
  c.ui_scheme = settings::ui_scheme;
  c.ui_host = settings::ui_host;

  WindowConfig& w = c.main_window;
  w.label = "main";
  w.start_page = "index.html";
  w.title = settings::product_name;
  w.width = 1360;
  w.height = 860;
  w.min_width = 960;
  w.min_height = 600;

  // 'self' stays first; bridge sources, the service origin, the website and dev sources follow in
  // that order.
  std::vector<std::string> connect{"'self'"};
  for (auto s : settings::bridge_sources) add_unique(connect, s);
  add_unique(connect, origin_only(settings::service_base_url));
  add_unique(connect, settings::service_website);
  for (auto s : settings::dev_api_sources) add_unique(connect, s);

  std::vector<std::string> img{"'self'", "data:"};
  add_unique(img, settings::poster_image_source);
  add_unique(img, settings::imdb_image_source);
  add_unique(img, settings::tmdb_image_source);
  for (auto s : settings::dev_image_sources) add_unique(img, s);

  // script-src is not stored here because its hashes depend on the page served; csp_header appends
  // it last.
  c.csp = {
      {"default-src", {"'self'"}},
      {"connect-src", connect},
      {"img-src", img},
      {"media-src", {"'self'", "blob:", "https:", "http:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
  };

  c.update_endpoint = settings::update_endpoint;
  // The key file's whole text is Base64-encoded, not parsed.
  c.update_public_key = settings::update_pubkey_file_text.empty() ? "" : base64(settings::update_pubkey_file_text);

  // Operations are named "service.operation", the form the bridge splits at the first dot into
  // service and operation.
  c.permissions = {{"main",
                    {
                        // application information: read-only
                        "app.name", "app.version", "app.identifier",
                        // window: every query, and fullscreen as the one change
                        "window.is_fullscreen", "window.is_minimized", "window.is_maximized", "window.is_visible",
                        "window.is_focused", "window.inner_size", "window.outer_size", "window.title",
                        "window.theme", "window.scale_factor", "window.set_fullscreen",
                        // events
                        "event.listen", "event.unlisten", "event.emit", "event.emit_to",
                        // resources
                        "resources.close",
                        // dialogs: open only
                        "dialog.open",
                        // external opener: open an address
                        "opener.open_url",
                        // process control: restart
                        "process.restart",
                        // update facility
                        "updater.check", "updater.download", "updater.install", "updater.download_and_install",
                    }}};
  return c;
}

// Directives are joined with "; " and each source follows a space, e.g. "default-src 'self';
// connect-src 'self' ...".
std::string csp_header(const AppConfig& config, const std::vector<std::string>& script_hashes) {
  std::string out;
  auto append = [&out](const std::string& name, const std::vector<std::string>& sources) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& s : sources) {
      out += ' ';
      out += s;
    }
  };
  for (const auto& [name, sources] : config.csp) append(name, sources);
  std::vector<std::string> scripts{"'self'"};
  // Each hash gets single quotes, "sha256-abc" becoming "'sha256-abc'"; with no hashes script-src
  // is just 'self'.
  for (const auto& h : script_hashes) scripts.push_back("'" + h + "'");
  append("script-src", scripts);
  return out;
}

}  // namespace tavlo
