#pragma once
// The services that need no window: events, resource handles and application information.
#include <string>

#include "host_context.hpp"
#include "service_table.hpp"

namespace tavlo {

struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
};

void add_core_services(ServiceTable& services, HostContext& context, const AppIdentity& identity);

}  // namespace tavlo
