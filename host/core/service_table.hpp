#pragma once
// Host services and their operations, reached from the page as "service.operation".
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "outcome.hpp"

namespace tavlo {

// Where an operation runs: window and web view work on the main thread, the rest on the task pool.
enum class RunOn { pool, main };

struct Caller {
  std::string window_label;
};

// Answers a request once; may be called from any thread.
using Reply = std::function<void(Outcome)>;

struct Operation {
  std::string name;
  std::vector<Param> params;
  RunOn run_on = RunOn::pool;
  // Receives the decoded arguments; answers through `reply` exactly once (possibly later).
  std::function<void(const Json& args, const Caller& caller, Reply reply)> run;
};

class ServiceTable {
 public:
  void add(std::string service, Operation operation) {
    services_[std::move(service)].push_back(std::move(operation));
  }
  bool has_service(std::string_view service) const { return services_.find(service) != services_.end(); }
  const Operation* find(std::string_view service, std::string_view operation) const {
    auto it = services_.find(service);
    if (it == services_.end()) return nullptr;
    for (const auto& op : it->second) {
      if (op.name == operation) return &op;
    }
    return nullptr;
  }

 private:
  std::map<std::string, std::vector<Operation>, std::less<>> services_;
};

}  // namespace tavlo
