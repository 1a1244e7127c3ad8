#pragma once
// Test-only commands and page script; compiled into the tavlo-testhooks program only.
#include <functional>
#include <vector>

#include "command_context.hpp"
#include "main_window.hpp"

namespace tavlo::linux_shell {

void install_test_hooks(CommandRegistry& commands, std::vector<PageScript>& scripts, std::function<void()> close_window);

}  // namespace tavlo::linux_shell
