#pragma once
// The player's picture beneath the page on X11.
//
// The player draws into its own X window, a child of the main window (it gets the main window's id
// with "--wid="). Once that window exists it is lowered beneath the web view, and it takes no
// pointer input (empty input shape), so presses and moves over the picture reach our window.
// The web view gets a native X window of its own; while the page holds an element marked
// `player-surface`, that window is clipped with X SHAPE (drawing and input) to the rectangles
// where the page paints something, so the picture shows everywhere else. Pointer events that land
// on the main window outside those rectangles are handed on to the web view. No compositing
// manager is needed; semi-transparent parts of the page come out opaque.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tavlo::player {

using MainThreadPoster = std::function<void(std::function<void()>)>;

// The player's window class, compared over its whole length without regard to ASCII case.
bool is_player_window_class(std::string_view window_class);

// The first descendant of `ancestor` whose class is the player's, depth first.
using XWindowId = unsigned long;
std::optional<XWindowId> find_player_window(struct _XDisplay* display, XWindowId ancestor);

// Searches for the player's window every 100 ms for up to 15 s; when found, lowers it, lets the
// pointer through it and, on the main thread, clips the web view to the page's controls.
// Runs on a thread of its own.
void embed_player_window(std::int64_t main_window, MainThreadPoster post_to_main);

// Main thread: sets up the clipping of the web view inside the main window `main_window` (and the
// hand-on of pointer events). Idempotent.
void install_video_surface(std::int64_t main_window);

}  // namespace tavlo::player
