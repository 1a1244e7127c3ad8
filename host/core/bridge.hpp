#pragma once
// The host side of the bridge: checks where a request comes from, resolves the command, checks the
// permission set, decodes the arguments and starts the work. It never waits for the work.
#include <string>

#include "command_context.hpp"
#include "host_context.hpp"
#include "origin.hpp"
#include "permissions.hpp"
#include "service_table.hpp"

namespace tavlo {

struct BridgeRequest {
  std::string page_url;      // the address of the page that sent it, as the web view reports it
  std::string window_label;  // filled in by the shell
  std::string proof;         // as the injected relay sent it
  std::string command;
  Json args;                 // null counts as an empty object
};

class Bridge {
 public:
  Bridge(Origin own_origin, std::string proof, const PermissionSet& permissions, const CommandRegistry& commands,
         const ServiceTable& services, HostContext& context)
      : own_origin_(std::move(own_origin)),
        proof_(std::move(proof)),
        permissions_(permissions),
        commands_(commands),
        services_(services),
        context_(context) {}

  // Answers through `reply` exactly once; refusals answer at once, work answers when it is done.
  void dispatch(const BridgeRequest& request, Reply reply) const;

 private:
  Origin own_origin_;
  std::string proof_;
  const PermissionSet& permissions_;
  const CommandRegistry& commands_;
  const ServiceTable& services_;
  HostContext& context_;
};

}  // namespace tavlo
