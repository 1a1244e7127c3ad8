#pragma once
// Serves the embedded UI files on the internal scheme with their content type and, for pages, the
// Content-Security-Policy header.
#include <webkit2/webkit2.h>

#include <string>

#include "app_config.hpp"
#include "embedded_files.hpp"

namespace tavlo::linux_shell {

struct SchemeServer {
  const AppConfig* config;
  const EmbeddedSet* files;
  std::string csp;  // built once: the configured directives plus the script hashes
};

void register_ui_scheme(WebKitWebContext* context, SchemeServer* server);

}  // namespace tavlo::linux_shell
