#pragma once
// The one main window ("main") and its web view: the UI from the internal scheme, the bridge's
// scripts injected before the page's own, and the host's end of the bridge.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "bridge.hpp"
#include "page_sink.hpp"
#include "scheme_handler.hpp"

namespace tavlo::linux_shell {

// The private script world that alone reaches the host's message handler.
inline constexpr const char* kBridgeWorld = "tavlo-bridge";
inline constexpr const char* kMessageHandler = "tavlo";

// Pushes events and channel messages into the page's bridge (through the private world's relay).
class ViewSink final : public PageSink {
 public:
  void deliver(std::string message) override;
  void attach(WebKitWebView* view) { view_ = view; }  // main thread

 private:
  WebKitWebView* view_ = nullptr;
};

struct PageScript {
  std::string source;
  bool private_world = false;
  bool at_document_end = false;
};

struct MainWindowSetup {
  const AppConfig* config = nullptr;
  const Bridge* bridge = nullptr;
  HostContext* context = nullptr;
  SchemeServer* scheme = nullptr;
  std::vector<PageScript> scripts;  // injected in this order, top frame only, own origin only
  std::string data_dir;             // persistent per-user profile
  std::string cache_dir;
};

class MainWindow {
 public:
  // Creates, shows and loads the window. On failure returns false with `error` set.
  bool create(const MainWindowSetup& setup, std::string& error);

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  bool is_fullscreen() const { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
  bool is_minimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
  bool is_maximized() const { return state_ & GDK_WINDOW_STATE_MAXIMIZED; }

  // The hand-over of a second start: restore, show, focus; each attempted whatever the others do.
  void bring_forward();

  // Entry points for GTK callbacks.
  void on_message(JSCValue* value, WebKitScriptMessageReply* reply);
  void on_state(GdkWindowState state) { state_ = state; }
  void on_load_changed(WebKitLoadEvent event);

 private:
  MainWindowSetup setup_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
};

}  // namespace tavlo::linux_shell
