#pragma once
// Which host service operations a window may call. Everything not granted is refused.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class PermissionSet {
 public:
  // `operations` are "service.operation" names.
  void grant(std::string window_label, const std::vector<std::string>& operations);
  bool allows(std::string_view window_label, std::string_view service, std::string_view operation) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> grants_;
};

}  // namespace tavlo
