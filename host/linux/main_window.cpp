/*
 * Builds the GTK window and its WebKit view, injects the page scripts, and carries bridge traffic
 * both ways. Page messages reach on_message, which parses them into a BridgeRequest and dispatches
 * it; the answer, from whatever thread, is posted back to the main thread and returned to the
 * page. ViewSink sends host messages the other way by evaluating a relay call in the bridge world.
 * A committed page load clears the EventHub's listeners. create must run before the other members,
 * since they use the stored setup and the view.
 */
#include "main_window.hpp"

#include <gdk/gdkx.h>

#include "main_thread.hpp"

namespace tavlo::linux_shell {
namespace {

std::string own_pages_pattern(const AppConfig& c) { return c.ui_scheme + "://" + c.ui_host + "/*"; }

// TRUE marks the message as handled; on_message either answers at once or keeps a reference to the
// reply for a later answer.
gboolean message_received(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<MainWindow*>(self)->on_message(value, reply);
  return TRUE;
}

// FALSE lets other handlers of the window-state event run too.
gboolean window_state_changed(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<MainWindow*>(self)->on_state(event->new_window_state);
  return FALSE;
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  static_cast<MainWindow*>(self)->on_load_changed(event);
}

// New windows are never opened; links meant for them are handled by the external-link script.
GtkWidget* refuse_new_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Runs on the main thread. A success value goes to the page as JSON text, with invalid UTF-8
// replaced rather than throwing. Afterwards it drops the reply and JS context references taken in
// on_message, so it must run exactly once per dispatched request.
void reply_on_main(WebKitScriptMessageReply* reply, JSCContext* js, Outcome outcome) {
  if (outcome.ok()) {
    const std::string text = outcome.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    JSCValue* v = jsc_value_new_string(js, text.c_str());
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
  } else {
    webkit_script_message_reply_return_error_message(reply, outcome.error().c_str());
  }
  webkit_script_message_reply_unref(reply);
  g_object_unref(js);
}

}  // namespace

// Callable from any thread: the work is posted to the main thread, keeping delivery order. view_
// is checked when the task runs, since it can be cleared after posting. The script does nothing if
// the page has no relay object.
void ViewSink::deliver(std::string message) {
  post_to_main([this, message = std::move(message)] {
    if (!view_) return;
    const std::string script = "window.__tavloRelay && window.__tavloRelay.deliver(" + message + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), kBridgeWorld, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

// Only the main window exists, so every request carries its label.
void MainWindow::on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  BridgeRequest request;
  const char* uri = webkit_web_view_get_uri(view_);
  // A view with no address yet gives an empty page_url.
  request.page_url = uri ? uri : "";
  request.window_label = setup_.config->main_window.label;
  try {
    char* text = jsc_value_to_string(value);
    const std::string raw = text ? text : "";
    g_free(text);
    const auto j = Json::parse(raw);
    request.proof = j.at("proof").get<std::string>();
    request.command = j.at("command").get<std::string>();
    request.args = j.contains("args") ? j.at("args") : Json(nullptr);
  } catch (const std::exception&) {
    webkit_script_message_reply_return_error_message(reply, "Požadavek mostu má chybný tvar.");
    return;
  }
  // The reply and JS context are referenced because dispatch may answer later from a pool thread;
  // the callback posts back to the main thread, where reply_on_main releases both.
  webkit_script_message_reply_ref(reply);
  JSCContext* js = jsc_value_get_context(value);
  g_object_ref(js);
  setup_.bridge->dispatch(request, [reply, js](Outcome outcome) {
    post_to_main([reply, js, outcome = std::move(outcome)]() mutable { reply_on_main(reply, js, std::move(outcome)); });
  });
}

void MainWindow::on_load_changed(WebKitLoadEvent event) {
  // A new page: the old page's listeners are gone (its bridge scripts are injected anew).
  if (event == WEBKIT_LOAD_COMMITTED) setup_.context->events().reset();
}

void MainWindow::bring_forward() {
  if (!window_) return;
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  guint32 stamp = GDK_CURRENT_TIME;
  // On X11 a server timestamp is used instead of GDK_CURRENT_TIME; other backends keep
  // GDK_CURRENT_TIME.
  if (gdk && GDK_IS_X11_WINDOW(gdk)) stamp = gdk_x11_get_server_time(gdk);
  gtk_window_present_with_time(window_, stamp);
}

bool MainWindow::create(const MainWindowSetup& setup, std::string& error) {
  // The setup holds pointers that must stay valid for the window's lifetime.
  setup_ = setup;
  const AppConfig& config = *setup.config;
  const WindowConfig& wc = config.main_window;

  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", wc.dark_theme ? TRUE : FALSE, nullptr);

  // The persistent per-user profile (local storage survives restarts and updates).
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", setup.data_dir.c_str(), "base-cache-directory", setup.cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context keeps its own reference to the data manager.
  g_object_unref(data);
  if (!context) {
    error = "webový kontext nelze vytvořit";
    return false;
  }
  // The UI scheme is registered on the context before any view loads from it.
  register_ui_scheme(context, setup.scheme);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string pattern = own_pages_pattern(config);
  const char* allow[] = {pattern.c_str(), nullptr};
  for (const auto& s : setup.scripts) {
    // Every script is injected into the top frame only, and only on pages matching the pattern;
    // private-world scripts go into kBridgeWorld.
    const auto when = s.at_document_end ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    WebKitUserScript* script =
        s.private_world
            ? webkit_user_script_new_for_world(s.source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, kBridgeWorld,
                                               allow, nullptr)
            : webkit_user_script_new(s.source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, allow, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // The signal's detail is the handler name, so only messages to kMessageHandler reach
  // message_received.
  const std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(message_received), this);
  // The handler is registered in kBridgeWorld, so only scripts in that world can post bridge
  // messages.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, kBridgeWorld);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, wc.javascript);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_fullscreen(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // Media may start without a gesture: the watch screen starts playback by itself.
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);

  // The view takes its own references to context, content manager, settings and policies, so the
  // local ones are released.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "settings", settings, "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, wc.title.c_str());
  gtk_window_set_default_size(window_, wc.width, wc.height);
  GdkGeometry hints{};
  hints.min_width = wc.min_width;
  hints.min_height = wc.min_height;
  // Only the minimum size is set as a hint; the default size above is a starting size, not a
  // limit.
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, wc.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_resizable(window_, wc.resizable);
  gtk_window_set_decorated(window_, wc.decorations);
  gtk_window_set_deletable(window_, wc.closable);
  gtk_window_set_keep_above(window_, wc.always_on_top);
  gtk_window_set_skip_taskbar_hint(window_, wc.skip_taskbar);

  if (wc.transparent) {
    // No background of our own: where the page paints nothing, what lies beneath shows through.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    // Without an RGBA visual the window keeps the default visual, and only the view's background
    // is cleared.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window_), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }

  g_signal_connect(window_, "window-state-event", G_CALLBACK(window_state_changed), this);
  // Destroying the window ends gtk_main, so run continues with its shutdown steps.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed), this);
  // Requests for new windows get no view and are dropped.
  g_signal_connect(view_, "create", G_CALLBACK(refuse_new_window), nullptr);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // Files dropped on the window are the host's: the web view does not open them.
  gtk_drag_dest_unset(GTK_WIDGET(view_));

  // The window must be shown before it has a GdkWindow to read an XID from.
  gtk_widget_show_all(GTK_WIDGET(window_));
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_)); gdk && GDK_IS_X11_WINDOW(gdk)) {
    // Only under X11 is a handle stored; elsewhere main_window_handle stays nullopt.
    setup.context->set_main_window_handle(static_cast<std::uint64_t>(GDK_WINDOW_XID(gdk)));
  }
  gtk_window_present(window_);

  // The start page is served for the origin's root: the UI's router reads the address, and "/index.html"
  // is not one of its screens (after sign-in it would return there and show the error screen).
  const std::string start_path = wc.start_page == "index.html" ? std::string() : wc.start_page;
  const std::string start = config.ui_scheme + "://" + config.ui_host + "/" + start_path;
  webkit_web_view_load_uri(view_, start.c_str());
  return true;
}

}  // namespace tavlo::linux_shell
