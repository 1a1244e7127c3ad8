/*
 * Keeps a set of granted "service.operation" names per window label and answers exact lookups.
 */
#include "permissions.hpp"

namespace tavlo {

void PermissionSet::grant(std::string window_label, const std::vector<std::string>& operations) {
  // Repeated grants for one label merge into its existing set.
  auto& set = grants_[std::move(window_label)];
  set.insert(operations.begin(), operations.end());
}

bool PermissionSet::allows(std::string_view window_label, std::string_view service, std::string_view operation) const {
  auto it = grants_.find(window_label);
  // Unknown labels are refused; service "event" with operation "emit" is looked up as
  // "event.emit".
  if (it == grants_.end()) return false;
  std::string full(service);
  full += '.';
  full += operation;
  return it->second.count(full) == 1;
}

}  // namespace tavlo
