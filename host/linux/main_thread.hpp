#pragma once
// Posting work to the GTK main thread, in posting order, from any thread.
#include <functional>

namespace tavlo::linux_shell {

void post_to_main(std::function<void()> task);

}  // namespace tavlo::linux_shell
