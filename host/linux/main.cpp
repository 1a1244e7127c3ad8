#include "host_app.hpp"

// The process entry does not look at its command line; a second copy forwards it unread.
int main(int argc, char** argv) { return tavlo::linux_shell::run(argc, argv); }
