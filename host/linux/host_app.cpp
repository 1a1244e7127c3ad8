#include "host_app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/random.h>

#include <asio/thread_pool.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "app_icon.hpp"
#include "asset_lookup.hpp"
#include "bridge.hpp"
#include "core_services.hpp"
#include "main_thread.hpp"
#include "main_window.hpp"
#include "page_scripts.hpp"
#include "player_commands.hpp"
#include "scheme_handler.hpp"
#include "single_instance.hpp"
#include "test_hooks.hpp"
#include "window_services.hpp"
#ifdef TAVLO_HAVE_PLAYER
#include "player_seam.hpp"
#endif

namespace tavlo::linux_shell {
namespace {

constexpr const char* kShellName = "WebKitGTK";
constexpr int kConfigFailedStatus = 101;
constexpr int kPoolThreads = 4;

// The per-run proof of origin: 32 random bytes as hex, handed only to the injected relay.
std::string draw_proof() {
  unsigned char bytes[32];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

[[noreturn]] void shell_failed(const std::string& why) {
  std::fprintf(stderr, "%s se nepodařilo spustit: %s\n", kShellName, why.c_str());
  std::fflush(stderr);
  std::exit(1);
}

std::string relay_script(const std::string& proof) {
  std::string s(page_scripts::relay);
  const std::string mark = "@TAVLO_PROOF@";
  s.replace(s.find(mark), mark.size(), proof);
  return s;
}

// SIGTERM/SIGINT end the run the way closing the window does (so the profile is written out); when
// that has not ended the loop within a few seconds, or on a second signal, the loop is left at once.
gboolean on_terminate_signal(gpointer window) {
  static bool asked = false;
  if (asked) {
    gtk_main_quit();
    return G_SOURCE_CONTINUE;
  }
  asked = true;
  gtk_window_close(GTK_WINDOW(window));
  g_timeout_add_seconds(3, [](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run(int argc, char** argv) {
  // The per-run proof of origin.
  const std::string proof = draw_proof();
  if (proof.empty()) shell_failed("nelze získat náhodná data pro most");

  asio::thread_pool pool(kPoolThreads);
  auto sink = std::make_shared<ViewSink>();
  HostContext context(pool.get_executor(), post_to_main, sink);
  ServiceTable services;
  SingleInstanceGuard guard;
  MainWindow window;
  std::vector<PageScript> scripts;

  // Host services in their fixed order: single-instance guard, external opener, dialogs, update
  // facility, process control. The bridge itself and the core services come first.
  scripts.push_back({relay_script(proof), true, false});
  scripts.push_back({std::string(page_scripts::page_bridge), false, false});
  add_opener_service(services);
  scripts.push_back({std::string(page_scripts::external_links), false, false});
  add_dialog_service(services, window);
  Relaunch relaunch;
  add_process_service(services, window, relaunch);
  add_window_service(services, window);

  // The application's shared state and commands.
  CommandRegistry commands;
  add_player_commands(commands);
#ifdef TAVLO_HAVE_PLAYER
  player::attach(commands, context.states());
#endif
  install_test_hooks(commands, scripts, [&window] {
    if (window.window()) gtk_window_close(window.window());
  });

  // The configuration record: a plain constant of the program, built here without a thread of its own.
  AppConfig config;
  try {
    config = make_app_config();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Konfigurace aplikace nebyla vytvořena: %s\n", e.what());
    return kConfigFailedStatus;
  }
  add_core_services(services, context, {config.product_name, config.version, config.identifier});

  // Build the application.
  if (!gtk_init_check(nullptr, nullptr)) shell_failed("nelze otevřít displej (je nastaveno DISPLAY?)");
  g_set_prgname(config.identifier.c_str());
  g_set_application_name(config.product_name.c_str());

  PermissionSet permissions;
  for (const auto& g : config.permissions) permissions.grant(g.window_label, g.operations);

  std::vector<std::string> args(argv, argv + argc);
  const auto role = guard.acquire(config.identifier, args, [&window](std::vector<std::string>, std::string) {
    window.bring_forward();
  });
  if (role == SingleInstanceGuard::Role::handed_over) {
    std::fprintf(stderr, "%s už běží — spuštění předáno běžící kopii.\n", config.product_name.c_str());
    return 0;
  }

  const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + config.identifier;
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + config.identifier;
  if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0) shell_failed("nelze vytvořit složku profilu " + data_dir);

  SchemeServer scheme{&config, &embedded_ui(), {}};
  scheme.csp = csp_header(config, {embedded_ui().script_hashes.begin(), embedded_ui().script_hashes.end()});

  const Bridge bridge(Origin{config.ui_scheme, config.ui_host, ""}, proof, permissions, commands, services, context);

  // The window event loop; the main window is created at its start.
  std::string error;
  if (!window.create({&config, &bridge, &context, &scheme, scripts, data_dir, cache_dir}, error)) shell_failed(error);
  sink->attach(window.view());
  set_window_icon(window.window());
  g_unix_signal_add(SIGTERM, on_terminate_signal, window.window());
  g_unix_signal_add(SIGINT, on_terminate_signal, window.window());

  gtk_main();

  sink->attach(nullptr);
  pool.stop();
  pool.join();
  guard.release();
  return start_relaunch(relaunch) ? 0 : 1;
}

}  // namespace tavlo::linux_shell
