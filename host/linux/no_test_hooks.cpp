#include "test_hooks.hpp"

namespace tavlo::linux_shell {

// The shipped program has no test commands.
void install_test_hooks(CommandRegistry&, std::vector<PageScript>&, std::function<void()>) {}

}  // namespace tavlo::linux_shell
