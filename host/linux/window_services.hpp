#pragma once
// The services that act on the window and the desktop: window, dialogs, external opener, process.
#include "main_window.hpp"
#include "service_table.hpp"
#include "single_instance.hpp"

namespace tavlo::linux_shell {

void add_window_service(ServiceTable& services, MainWindow& window);
void add_dialog_service(ServiceTable& services, MainWindow& window);
void add_opener_service(ServiceTable& services);
void add_process_service(ServiceTable& services, SingleInstanceGuard& guard);

// Only web, mail and telephone addresses are opened; nothing is executed.
bool openable_address(std::string_view url);

}  // namespace tavlo::linux_shell
