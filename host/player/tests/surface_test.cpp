// The picture beneath the page: a real web view in a GTK window under Xvfb, the real mpv playing a
// sample beneath it, a screenshot checked pixel by pixel, and real pointer and key input.
#include <gtest/gtest.h>
// X11 headers after GoogleTest: Xlib's macros (None, Status) clash with its names.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <thread>

#include "linux/unix_endpoint.hpp"
#include "linux/video_surface.hpp"
#include "player_host.hpp"
#include "player_runtime.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::Event;

// The window is 480×270, and screenshots are taken at exactly this size from the window's origin.
// An end-to-end test embeds a real mpv beneath a transparent WebKit view in a GTK window.
// Screenshots then show the magenta clip only where the page's `player-surface` region is
// transparent, an opaque button stays drawn above it, the clip follows layout changes, and the
// picture is covered again once the class is removed. The page keeps a JSON record of moves,
// clicks and keys in its title. page_state reads that record back, and pump_until drives the GLib
// main loop on the test thread until a condition holds. Real input comes from xdotool, and a
// second test checks the player window search on real X windows.
constexpr int kWidth = 480, kHeight = 270;
struct Point {
  int x, y;
};
constexpr Point kOnButton{50, 50};      // inside the opaque button, clear of its label
constexpr Point kOnPicture{360, 200};  // where the page paints nothing

// One opaque button on a transparent page marked `player-surface`, above a transparent restyled
// button over the whole picture (clicks on the picture); what reaches the page is kept in the
// title as JSON.
constexpr const char* kPage = R"html(<!doctype html>
<html><head><style>
  html, body { margin: 0; height: 100%; background: transparent; }
  .player-surface { position: fixed; inset: 0; background: transparent; }
  #picture { position: absolute; inset: 0; appearance: none; background: transparent; border: 0; }
  #pause { position: absolute; left: 40px; top: 40px; width: 160px; height: 80px; border: 0;
           background: rgb(0, 160, 0); color: white; font: 20px sans-serif; }
</style></head>
<body><div class="player-surface"><button id="picture" aria-label="Přehrát nebo pozastavit"></button><button id="pause">Pauza</button></div>
<script>
  const seen = { moves: 0, surfaceClicks: 0, buttonClicks: 0, keys: [] };
  const show = () => { document.title = JSON.stringify(seen); };
  document.getElementById('pause').addEventListener('click', (e) => { e.stopPropagation(); seen.buttonClicks++; show(); });
  document.addEventListener('click', () => { seen.surfaceClicks++; show(); });
  document.addEventListener('mousemove', () => { seen.moves++; show(); });
  document.addEventListener('keydown', (e) => { seen.keys.push(e.code); show(); });
  show();
</script></body></html>)html";

// This function polls rather than blocks. Each round first tests done(), then gives up once past
// the deadline, then drains every pending GLib event without waiting, then sleeps 10 ms. A 20 s
// limit thus allows roughly two thousand rounds.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The task goes on the heap so it outlives this call. g_main_context_invoke runs it on the default
// context, at once if the calling thread owns that context and otherwise from the main loop. The
// callback deletes it and returns G_SOURCE_REMOVE, so it runs only once.
void post_to_main(std::function<void()> task) {
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        auto* task = static_cast<std::function<void()>*>(data);
        (*task)();
        delete task;
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)));
}

struct Rgb {
  int r, g, b;
};

// The byte offset is y × rowstride + x × channels. For example, with 4 channels and a rowstride of
// 1920, the point (360, 200) starts at byte 385440. The first three bytes are red, green and blue
// whether or not alpha follows.
Rgb pixel_at(GdkPixbuf* shot, Point p) {
  const guchar* row = gdk_pixbuf_get_pixels(shot) + p.y * gdk_pixbuf_get_rowstride(shot);
  const guchar* px = row + p.x * gdk_pixbuf_get_n_channels(shot);
  return {px[0], px[1], px[2]};
}

bool is_picture(Rgb c) { return c.r > 180 && c.g < 90 && c.b > 180; }  // the sample is magenta
// The button is painted rgb(0, 160, 0). The ranges leave room for scaling and blending while still
// telling it apart from magenta.
bool is_button(Rgb c) { return c.r < 60 && c.g > 120 && c.g < 200 && c.b < 60; }

void xdotool(const std::string& args) {
  std::string command = "xdotool " + args;
  // A failed ASSERT here only returns from this helper, so the calling test keeps running and
  // fails later on its own checks.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb (xvfb-run -a)";
    // gtk_init_check reports failure instead of aborting when no display can be opened.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    std::filesystem::create_directories(dir_.path() / "mpv-config");
    std::ofstream(dir_.path() / "mpv-config" / "mpv.conf") << "gpu-sw=yes\nao=null\n";
    ::setenv("MPV_HOME", (dir_.path() / "mpv-config").c_str(), 1);
    sample_ = (dir_.path() / "sample.mkv").string();
    // The clip is 60 seconds long and has no audio, longer than every wait in the test, so it
    // cannot end while screenshots are taken.
    std::string make = "ffmpeg -v error -y -f lavfi -i color=c=0xff00ff:s=320x180:r=25:d=60 -c:v mpeg4 -q:v 2 '" + sample_ + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), kWidth, kHeight);
    // An RGBA visual lets the window itself be transparent. Without one, the window keeps the
    // default visual.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) gtk_widget_set_visual(window_, rgba);
    gtk_widget_set_app_paintable(window_, TRUE);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    const GdkRGBA clear{0, 0, 0, 0};
    // A clear background means that parts of the page left transparent are transparent in the view
    // as well.
    webkit_web_view_set_background_color(view_, &clear);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    // The unary + turns the capture-less lambda into a plain function pointer, which G_CALLBACK
    // needs. The flag is set through the pointer passed as user data.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &loaded_);
    webkit_web_view_load_html(view_, kPage, "https://surface.test/");
    // Waiting for the title to parse as an object ensures the page script has run, not just that
    // loading finished.
    ASSERT_TRUE(pump_until([&] { return loaded_ && page_state().is_object(); }, 20s));
    // Focus on the view is needed for the later key press to reach the page.
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  void TearDown() override {
    if (host_) runtime_.run(host_->stop());
    if (window_) gtk_widget_destroy(window_);
    pump_until([] { return true; }, 0ms);
  }

  json page_state() {
    const char* title = webkit_web_view_get_title(view_);
    // Parsing with exceptions disabled returns a discarded value for malformed text, and a missing
    // title gives null. Either way is_object() stays false.
    return title ? json::parse(title, nullptr, false) : json();
  }

  Point origin() {
    int x = 0, y = 0;
    // Root-window coordinates are used to offset every page point for screenshots and for xdotool.
    gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
    return {x, y};
  }

  GdkPixbuf* screenshot() {
    Point o = origin();
    // The capture comes from the root window at this window's position, so it holds whatever the
    // display shows there, including the player's own window.
    return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), o.x, o.y, kWidth, kHeight);
  }

  std::string at(Point p) {
    Point o = origin();
    // Formats the point as "x y" screen coordinates for xdotool mousemove.
    return std::to_string(o.x + p.x) + " " + std::to_string(o.y + p.y);
  }

  testing::TempDir dir_;
  std::string sample_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
  PlayerRuntime runtime_;
  MpvState state_;
  testing::EventRecorder events_;
  std::optional<PlayerHost> host_;
};

TEST_F(SurfaceTest, PictureShowsWhereThePageIsTransparentAndTheControlsStayOnTop) {
  // The X window id of the GTK window is the handle the player window is embedded under.
  auto handle = static_cast<std::int64_t>(GDK_WINDOW_XID(gtk_widget_get_window(window_)));
  PlayerHostSettings settings;
  settings.emit = events_.sink();
  settings.main_window_handle = [handle]() -> std::optional<std::int64_t> { return handle; };
  // post_to_main carries the embedding work onto the thread that runs the GTK main loop.
  settings.embed_player_window = [](std::int64_t window) { embed_player_window(window, post_to_main); };
  settings.endpoint = make_unix_endpoint(dir_.path() / "run" / ("tavlo-mpv-" + std::to_string(::getpid())));
  host_.emplace(runtime_.executor(), state_, std::move(settings));

  ASSERT_TRUE(runtime_.run(host_->start()).ok());
  ASSERT_TRUE(runtime_.run(host_->command(json::array({"loadfile", sample_, "replace"}))).ok());
  // The main loop is pumped while waiting, so tasks posted to the main thread during playback
  // still run.
  ASSERT_TRUE(pump_until(
      [&] {
        for (const auto& e : events_.events())
          if (e.payload.is_object() && e.payload.value("name", "") == "time-pos" && e.payload.contains("data") &&
              e.payload["data"].is_number() &&
              e.payload["data"].get<double>() > 1.0)
            return true;
        return false;
      },
      20s))
      << "the sample did not play";

  // The clip follows the page; give it a few frames to arrive.
  GdkPixbuf* shot = nullptr;
  // Each round frees the previous capture before taking a new one. The last capture survives the
  // loop, and its colours are reported even if the wait ran out.
  pump_until(
      [&] {
        if (shot) g_object_unref(shot);
        shot = screenshot();
        return shot && is_picture(pixel_at(shot, kOnPicture)) && is_button(pixel_at(shot, kOnButton));
      },
      15s);
  ASSERT_NE(shot, nullptr);
  // The capture is saved as a PNG into the folder named by TAVLO_ARTEFACT_DIR, or the current
  // folder if it is unset.
  const char* artefacts = std::getenv("TAVLO_ARTEFACT_DIR");
  std::string png = std::string(artefacts ? artefacts : ".") + "/video-surface.png";
  EXPECT_TRUE(gdk_pixbuf_save(shot, png.c_str(), "png", nullptr, nullptr)) << png;
  // Both pixels are read before the capture is released.
  Rgb picture = pixel_at(shot, kOnPicture), button = pixel_at(shot, kOnButton);
  g_object_unref(shot);
  EXPECT_TRUE(is_picture(picture)) << "transparent page shows " << picture.r << "," << picture.g << "," << picture.b;
  EXPECT_TRUE(is_button(button)) << "button shows " << button.r << "," << button.g << "," << button.b;

  // Input over the picture still reaches the page, and so does a click on the button.
  xdotool("mousemove --sync " + at(kOnPicture));
  // A second move 15 and 5 pixels away guarantees at least one real motion event, even if the
  // pointer already rested on the first spot.
  xdotool("mousemove --sync " + at({kOnPicture.x + 15, kOnPicture.y + 5}));
  EXPECT_TRUE(pump_until([&] { return page_state().value("moves", 0) > 0; }, 5s)) << page_state().dump();
  xdotool("click 1");
  EXPECT_TRUE(pump_until([&] { return page_state().value("surfaceClicks", 0) == 1; }, 5s)) << page_state().dump();
  // The button's handler stops propagation, so the document-level click count stays at 1, as the
  // next check shows.
  xdotool("mousemove --sync " + at(kOnButton) + " click 1");
  EXPECT_TRUE(pump_until([&] { return page_state().value("buttonClicks", 0) == 1; }, 5s)) << page_state().dump();
  EXPECT_EQ(page_state().value("surfaceClicks", 0), 1);
  xdotool("key space");
  // The page records e.code, so the space key appears as "Space".
  EXPECT_TRUE(pump_until([&] { return page_state()["keys"] == json::array({"Space"}); }, 5s)) << page_state().dump();

  // The clip follows the layout: the button moves and the picture takes its old place.
  constexpr Point kMovedButton{300, 190};
  // Moved to left 290 and top 180, the 160×80 button covers x 290–450 and y 180–260. That contains
  // the point (300, 190) and leaves the old point (50, 50) over the picture.
  webkit_web_view_evaluate_javascript(view_, "const b = document.getElementById('pause'); b.style.left = '290px'; b.style.top = '180px';",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(pump_until(
      [&] {
        GdkPixbuf* moved = screenshot();
        bool done = is_picture(pixel_at(moved, kOnButton)) && is_button(pixel_at(moved, kMovedButton));
        g_object_unref(moved);
        return done;
      },
      10s))
      << "the clip did not follow the moved button";

  // Without a `player-surface` element the page is drawn whole again, over the picture.
  webkit_web_view_evaluate_javascript(view_, "document.querySelector('.player-surface').classList.remove('player-surface');", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  // The page there is still transparent, yet the picture must no longer show through, while the
  // button stays visible.
  EXPECT_TRUE(pump_until(
      [&] {
        GdkPixbuf* whole = screenshot();
        bool done = !is_picture(pixel_at(whole, kOnPicture)) && is_button(pixel_at(whole, kMovedButton));
        g_object_unref(whole);
        return done;
      },
      10s))
      << "the clip stayed after the page left the player surface";
}

// Finds the player's window by its class among real X windows of a real display.
TEST(PlayerWindowSearch, MatchesTheWholeClassNameIgnoringAsciiCase) {
  // The match covers the whole name, ignoring ASCII case: "mpv", "MPV" and "Mpv" match, while
  // "mpv2", "mp", "xmpv" and the empty name do not.
  for (auto [name, match] : std::initializer_list<std::pair<const char*, bool>>{
           {"mpv", true}, {"MPV", true}, {"Mpv", true}, {"mpv2", false}, {"mp", false}, {"", false}, {"xmpv", false}})
    EXPECT_EQ(is_player_window_class(name), match) << name;

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window root = DefaultRootWindow(display);
  // The window is never mapped. It only provides a tree of real X windows to search.
  Window main = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
  auto child = [&](Window parent, const char* klass) {
    Window w = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    if (klass) {
      // The hint sets the instance name to "name" and the class to klass, and the search matches
      // on the class.
      XClassHint hint{const_cast<char*>("name"), const_cast<char*>(klass)};
      XSetClassHint(display, w, &hint);
    }
    return w;
  };
  Window plain = child(main, nullptr);
  child(main, "mpvx");
  // Only an unclassed window and "mpvx" exist so far, so nothing may be found.
  EXPECT_FALSE(find_player_window(display, main).has_value());
  Window nested = child(plain, "MPV");
  child(main, "mpv");  // a later sibling: the depth-first search meets the nested one first
  auto found = find_player_window(display, main);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, nested);
  // Destroying the parent also destroys every child created under it.
  XDestroyWindow(display, main);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace tavlo::player
