/*
 * Registers the window, dialog, opener and process operations that the page calls through the
 * service table, each run on the main thread. Most are synchronous GTK calls wrapped by on_main,
 * which sends the body's outcome as the reply at once. dialog.open instead keeps its reply in a
 * heap DialogCall and answers from the dialog's response signal. A restart only records the
 * executable and closes the window, and start_relaunch spawns it when called afterwards. The
 * handlers hold the MainWindow and Relaunch by reference, so both must outlive the table.
 */
#include "window_services.hpp"

#include <unistd.h>

#include <cstdio>


namespace tavlo::linux_shell {
namespace {

using K = Param::Kind;

// Adapts a body that computes its outcome at once into an operation that ignores the caller and
// replies with that outcome.
Operation on_main(std::string name, std::vector<Param> params, std::function<Outcome(const Json&)> body) {
  return {std::move(name), std::move(params), RunOn::main,
          [body = std::move(body)](const Json& args, const Caller&, Reply reply) { reply(body(args)); }};
}

Json size_of(int w, int h) { return Json{{"width", w}, {"height", h}}; }

// Carries the pending reply and the multiple flag from the dialog's creation to its response
// handler, which deletes it.
struct DialogCall {
  Reply reply;
  bool multiple;
};

void dialog_done(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  Json answer = nullptr;
  // Any response other than accept, such as cancel, replies with null.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    Json paths = Json::array();
    for (GSList* f = files; f; f = f->next) {
      paths.push_back(static_cast<char*>(f->data));
      g_free(f->data);
    }
    g_slist_free(files);
    // With multiple set, the reply is the array of paths, otherwise only the first path; an
    // accepted dialog with no files still replies null.
    if (!paths.empty()) answer = call->multiple ? paths : paths.front();
  }
  call->reply(Outcome::success(std::move(answer)));
  delete call;
  // Drops the reference taken at creation now that the answer is sent.
  g_object_unref(dialog);
}

std::string self_executable() {
  char buf[4096];
  // readlink does not add a terminating zero, so the length it returns bounds the string; a
  // failure or an empty result gives an empty string, which the restart treats as not found.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

bool openable_address(std::string_view url) {
  auto lower_prefix = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (g_ascii_tolower(url[i]) != p[i]) return false;
    }
    return true;
  };
  return lower_prefix("http://") || lower_prefix("https://") || lower_prefix("mailto:") || lower_prefix("tel:");
}

void add_window_service(ServiceTable& services, MainWindow& w) {
  services.add("window", on_main("is_fullscreen", {}, [&w](const Json&) { return Outcome::success(w.is_fullscreen()); }));
  services.add("window", on_main("is_minimized", {}, [&w](const Json&) { return Outcome::success(w.is_minimized()); }));
  services.add("window", on_main("is_maximized", {}, [&w](const Json&) { return Outcome::success(w.is_maximized()); }));
  services.add("window", on_main("is_visible", {}, [&w](const Json&) {
                 return Outcome::success(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w.window()))));
               }));
  services.add("window", on_main("is_focused", {}, [&w](const Json&) {
                 return Outcome::success(static_cast<bool>(gtk_window_is_active(w.window())));
               }));
  services.add("window", on_main("inner_size", {}, [&w](const Json&) {
                 // The web view's allocation, which is the content area, while outer_size below
                 // asks the window for its own size.
                 GtkAllocation a;
                 gtk_widget_get_allocation(GTK_WIDGET(w.view()), &a);
                 return Outcome::success(size_of(a.width, a.height));
               }));
  services.add("window", on_main("outer_size", {}, [&w](const Json&) {
                 int width = 0, height = 0;
                 gtk_window_get_size(w.window(), &width, &height);
                 return Outcome::success(size_of(width, height));
               }));
  services.add("window", on_main("title", {}, [&w](const Json&) {
                 const char* t = gtk_window_get_title(w.window());
                 return Outcome::success(t ? t : "");
               }));
  services.add("window", on_main("theme", {}, [](const Json&) {
                 gboolean dark = FALSE;
                 // Reads only GTK's prefer-dark-theme setting: true gives "dark", false gives
                 // "light".
                 g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
                 return Outcome::success(dark ? "dark" : "light");
               }));
  services.add("window", on_main("scale_factor", {}, [&w](const Json&) {
                 return Outcome::success(gtk_widget_get_scale_factor(GTK_WIDGET(w.window())));
               }));
  services.add("window", on_main("set_fullscreen", {{"fullscreen", K::boolean}}, [&w](const Json& a) {
                 if (a["fullscreen"].get<bool>()) {
                   gtk_window_fullscreen(w.window());
                 } else {
                   gtk_window_unfullscreen(w.window());
                 }
                 return Outcome::success();
               }));
  // Changes the page is not granted (the permission set refuses them before they run).
  services.add("window", on_main("minimize", {}, [&w](const Json&) {
                 gtk_window_iconify(w.window());
                 return Outcome::success();
               }));
  services.add("window", on_main("maximize", {}, [&w](const Json&) {
                 gtk_window_maximize(w.window());
                 return Outcome::success();
               }));
  services.add("window", on_main("unmaximize", {}, [&w](const Json&) {
                 gtk_window_unmaximize(w.window());
                 return Outcome::success();
               }));
  services.add("window", on_main("close", {}, [&w](const Json&) {
                 gtk_window_close(w.window());
                 return Outcome::success();
               }));
  services.add("window", on_main("hide", {}, [&w](const Json&) {
                 gtk_widget_hide(GTK_WIDGET(w.window()));
                 return Outcome::success();
               }));
  services.add("window", on_main("set_title", {{"title", K::string}}, [&w](const Json& a) {
                 gtk_window_set_title(w.window(), a["title"].get<std::string>().c_str());
                 return Outcome::success();
               }));
  services.add("window", on_main("set_focus", {}, [&w](const Json&) {
                 // gtk_window_present shows and raises the window and asks for focus.
                 gtk_window_present(w.window());
                 return Outcome::success();
               }));
}

void add_dialog_service(ServiceTable& services, MainWindow& w) {
  services.add("dialog", {"open", {{"multiple", K::boolean}, {"filters", K::array}}, RunOn::main,
                          [&w](const Json& a, const Caller&, Reply reply) {
                            // All filters are checked before the dialog exists, so a bad one fails
                            // the call without leaving a dialog behind.
                            for (const auto& f : a["filters"]) {
                              if (!f.is_object() || !f.value("name", Json()).is_string() ||
                                  !f.value("extensions", Json()).is_array()) {
                                return reply(Outcome::failure(
                                    "Příkaz „dialog.open“: každý filtr potřebuje „name“ (text) a „extensions“ (pole)."));
                              }
                            }
                            GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
                                "Otevřít soubor", w.window(), GTK_FILE_CHOOSER_ACTION_OPEN, "_Otevřít", "_Zrušit");
                            const bool multiple = a["multiple"].get<bool>();
                            gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
                            for (const auto& f : a["filters"]) {
                              GtkFileFilter* filter = gtk_file_filter_new();
                              gtk_file_filter_set_name(filter, f["name"].get<std::string>().c_str());
                              for (const auto& ext : f["extensions"]) {
                                // Non-string extensions are skipped, while the filter itself is
                                // still added.
                                if (!ext.is_string()) continue;
                                // Case-insensitive: "SRT" files match "srt".
                                std::string pattern = "*.";
                                // Each ASCII letter becomes a bracket class of both cases, so
                                // "Srt" gives *.[sS][rR][tT] and "mp4" gives *.[mM][pP]4; other
                                // characters are kept as they are.
                                for (char c : ext.get<std::string>()) {
                                  if (g_ascii_isalpha(c)) {
                                    pattern += '[';
                                    pattern += g_ascii_tolower(c);
                                    pattern += g_ascii_toupper(c);
                                    pattern += ']';
                                  } else {
                                    pattern += c;
                                  }
                                }
                                gtk_file_filter_add_pattern(filter, pattern.c_str());
                              }
                              gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
                            }
                            // The reply moves into the heap call; dialog_done answers it and frees
                            // the call.
                            auto* call = new DialogCall{std::move(reply), multiple};
                            g_signal_connect(dialog, "response", G_CALLBACK(dialog_done), call);
                            // Returns before the user chooses; the reply is sent later from
                            // dialog_done.
                            gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
                          }});
}

void add_opener_service(ServiceTable& services) {
  services.add("opener", on_main("open_url", {{"url", K::string}}, [](const Json& a) {
                 const auto url = a["url"].get<std::string>();
                 // Only http, https, mailto and tel addresses, in any letter case, reach the
                 // desktop's default handler.
                 if (!openable_address(url)) {
                   return Outcome::failure("Otevřít lze jen webové, e-mailové a telefonní adresy.");
                 }
                 GError* error = nullptr;
                 if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
                   // A failure that comes without a GError still gets a generic text.
                   std::string text = error ? error->message : "neznámá chyba";
                   if (error) g_error_free(error);
                   return Outcome::failure("Adresu se nepodařilo otevřít (" + text + ").");
                 }
                 return Outcome::success();
               }));
}

void add_process_service(ServiceTable& services, MainWindow& window, Relaunch& relaunch) {
  services.add("process", on_main("restart", {}, [&window, &relaunch](const Json&) {
                 const std::string exe = self_executable();
                 // Fails when /proc/self/exe cannot be read or the file is not executable, before
                 // anything is recorded.
                 if (exe.empty() || !g_file_test(exe.c_str(), G_FILE_TEST_IS_EXECUTABLE)) {
                   return Outcome::failure("Aplikaci se nepodařilo znovu spustit (program nebyl nalezen).");
                 }
                 // The new copy starts when this one has closed its window and written out its profile
                 // (and given up the single-instance lock, so the start is not handed back to us).
                 relaunch.executable = exe;
                 // Closing the window only starts the shutdown; the operation answers success
                 // before the new copy is spawned.
                 gtk_window_close(window.window());
                 return Outcome::success();
               }));
}

bool start_relaunch(const Relaunch& relaunch) {
  // An empty executable means no relaunch was asked for, which counts as success.
  if (relaunch.executable.empty()) return true;
  // The new copy gets only its own path in argv, so none of this copy's arguments are passed on.
  gchar* argv[] = {const_cast<gchar*>(relaunch.executable.c_str()), nullptr};
  GError* error = nullptr;
  // A null working directory and a null environment give the child this process's own.
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "Aplikaci se nepodařilo znovu spustit (%s).\n", error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace tavlo::linux_shell
