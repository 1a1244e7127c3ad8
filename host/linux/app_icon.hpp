#pragma once
#include <gtk/gtk.h>

namespace tavlo::linux_shell {

// The window icon: 32 x 32 RGBA pixels compiled into the program.
void set_window_icon(GtkWindow* window);

}  // namespace tavlo::linux_shell
