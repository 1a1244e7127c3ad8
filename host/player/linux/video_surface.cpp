#include "video_surface.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "surface_script.hpp"

namespace tavlo::player {

namespace {

constexpr auto kSearchDeadline = std::chrono::seconds(15);
constexpr auto kSearchPause = std::chrono::milliseconds(100);
constexpr const char* kInstalledKey = "tavlo-video-surface";

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// X errors for windows that vanish while we look at them are expected; nothing to report.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it && !found; it = it->next) found = find_web_view(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

// Clips the web view's window to `rects` (window coordinates); null rects take the clip away.
void apply_shape(GdkWindow* view_window, const nlohmann::json& rects) {
  if (!rects.is_array()) {
    gdk_window_shape_combine_region(view_window, nullptr, 0, 0);
    gdk_window_input_shape_combine_region(view_window, nullptr, 0, 0);
    return;
  }
  cairo_region_t* region = cairo_region_create();
  for (const auto& r : rects) {
    if (!r.is_array() || r.size() != 4) continue;
    cairo_rectangle_int_t rect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    cairo_region_union_rectangle(region, &rect);
  }
  gdk_window_input_shape_combine_region(view_window, region, 0, 0);
  // A drawing shape whose bounds do not start at (0,0) leaves a strip at the bottom unpainted:
  // one pixel at the origin keeps the bounds anchored there.
  cairo_rectangle_int_t origin{0, 0, 1, 1};
  cairo_region_union_rectangle(region, &origin);
  gdk_window_shape_combine_region(view_window, region, 0, 0);
  cairo_region_destroy(region);
}

void on_surface_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  GdkWindow* view_window = gtk_widget_get_window(GTK_WIDGET(view));
  if (!view_window) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  auto rects = nlohmann::json::parse(text, nullptr, false);
  g_free(text);
  if (rects.is_discarded()) return;
  apply_shape(view_window, rects);
}

// Pointer events that reach the main window itself fell through a clipped-away part of the page:
// they belong to the page all the same (the watch screen wakes its controls on moves anywhere,
// and a click on the picture toggles pause).
gboolean hand_pointer_to_page(GtkWidget* toplevel, GdkEvent* event, gpointer data) {
  if (event->any.window != gtk_widget_get_window(toplevel)) return FALSE;
  GtkWidget* view = GTK_WIDGET(data);
  GdkWindow* view_window = gtk_widget_get_window(view);
  if (!view_window || view_window == event->any.window) return FALSE;
  int dx = 0, dy = 0;
  gdk_window_get_position(view_window, &dx, &dy);
  GdkEvent* copy = gdk_event_copy(event);
  g_object_unref(copy->any.window);
  copy->any.window = GDK_WINDOW(g_object_ref(view_window));
  switch (copy->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      copy->button.x -= dx, copy->button.y -= dy;
      break;
    case GDK_MOTION_NOTIFY:
      copy->motion.x -= dx, copy->motion.y -= dy;
      break;
    case GDK_SCROLL:
      copy->scroll.x -= dx, copy->scroll.y -= dy;
      break;
    default:
      break;
  }
  gboolean handled = gtk_widget_event(view, copy);
  gdk_event_free(copy);
  return handled;
}

}  // namespace

bool is_player_window_class(std::string_view window_class) { return ascii_equal_ignoring_case(window_class, "mpv"); }

std::optional<XWindowId> find_player_window(Display* display, XWindowId ancestor) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, ancestor, &root, &parent, &children, &count)) return std::nullopt;
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) {
    XClassHint hint{};
    if (XGetClassHint(display, child, &hint)) {
      bool match = hint.res_class && is_player_window_class(hint.res_class);
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      if (match) return child;
    }
    if (auto found = find_player_window(display, child)) return found;
  }
  return std::nullopt;
}

void embed_player_window(std::int64_t main_window, MainThreadPoster post_to_main) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XSetErrorHandler(ignore_x_errors);
  const auto deadline = std::chrono::steady_clock::now() + kSearchDeadline;
  while (true) {
    if (auto player = find_player_window(display, static_cast<Window>(main_window))) {
      XLowerWindow(display, *player);
      // An empty input shape: presses and moves pass through the picture to our window.
      XShapeCombineRectangles(display, *player, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
      XSync(display, False);
      post_to_main([main_window] { install_video_surface(main_window); });
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kSearchPause);
  }
  XCloseDisplay(display);
}

void install_video_surface(std::int64_t main_window) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* top = gdk_x11_window_lookup_for_display(GDK_X11_DISPLAY(display), static_cast<Window>(main_window));
  if (!top) return;
  gpointer owner = nullptr;
  gdk_window_get_user_data(top, &owner);
  if (!owner || !GTK_IS_WINDOW(owner)) return;
  GtkWidget* toplevel = GTK_WIDGET(owner);
  WebKitWebView* view = find_web_view(toplevel);
  if (!view || g_object_get_data(G_OBJECT(view), kInstalledKey)) return;
  GdkWindow* view_window = gtk_widget_get_window(GTK_WIDGET(view));
  if (!view_window || view_window == top) return;
  g_object_set_data(G_OBJECT(view), kInstalledKey, GINT_TO_POINTER(1));

  // A native window of its own is what X SHAPE can clip, and it stacks above the player's.
  gdk_window_ensure_native(view_window);

  gtk_widget_add_events(toplevel, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event"})
    g_signal_connect(toplevel, signal, G_CALLBACK(hand_pointer_to_page), view);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kSurfaceHandler, kSurfaceWorld);
  g_signal_connect(content, (std::string("script-message-received::") + kSurfaceHandler).c_str(),
                   G_CALLBACK(on_surface_message), view);
  std::string source(kSurfaceScript);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kSurfaceWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The page already shown gets the watcher now; later loads get it from the user script.
  webkit_web_view_evaluate_javascript(view, source.c_str(), static_cast<gssize>(source.size()), kSurfaceWorld, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace tavlo::player
