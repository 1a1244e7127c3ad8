#pragma once

namespace tavlo::linux_shell {

// Start-up and the window event loop; returns the process's exit status.
int run(int argc, char** argv);

}  // namespace tavlo::linux_shell
