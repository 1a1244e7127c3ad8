#pragma once
// The services that act on the window and the desktop: window, dialogs, external opener, process.
#include "main_window.hpp"
#include "service_table.hpp"
#include <string>

namespace tavlo::linux_shell {

void add_window_service(ServiceTable& services, MainWindow& window);
void add_dialog_service(ServiceTable& services, MainWindow& window);
void add_opener_service(ServiceTable& services);
// A relaunch asked for by the page: the executable to start once the event loop has ended.
struct Relaunch {
  std::string executable;
};

void add_process_service(ServiceTable& services, MainWindow& window, Relaunch& relaunch);
// Starts the new copy, if one was asked for; false (with a line on stderr) when it cannot start.
bool start_relaunch(const Relaunch& relaunch);

// Only web, mail and telephone addresses are opened; nothing is executed.
bool openable_address(std::string_view url);

}  // namespace tavlo::linux_shell
