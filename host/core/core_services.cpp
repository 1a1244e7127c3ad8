/*
 * Registers the operations that need no window on a ServiceTable: four "event" operations that
 * drive the context's EventHub, "resources.close" on its ResourceTable, and three "app" operations
 * with no parameters that answer fixed identity strings. Every handler runs on the task pool and
 * answers through its Reply once, turning rejected input into a failure Outcome. Handlers hold
 * references to the hub and context, so the HostContext must outlive the table.
 */
#include "core_services.hpp"

namespace tavlo {
namespace {

// The text lists the characters valid_event_name accepts, so the two must change together.
Outcome bad_event_name(const std::string& name) {
  return Outcome::failure("Neplatný název události „" + name + "“: povolena jsou písmena, číslice a znaky - / : _.");
}

// A JSON null or any other non-string becomes nullopt, which EventHub treats as a listener that
// hears every target.
std::optional<std::string> optional_text(const Json& v) {
  return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

}  // namespace

void add_core_services(ServiceTable& services, HostContext& context, const AppIdentity& identity) {
  using K = Param::Kind;
  EventHub& hub = context.events();

  services.add("event", {"listen", {{"event", K::string}, {"id", K::integer}, {"target", K::string_or_null}},
                         RunOn::pool, [&hub](const Json& a, const Caller&, Reply reply) {
                           const auto name = a["event"].get<std::string>();
                           // Returning the reply call ends the handler, so no second reply
                           // follows.
                           if (!valid_event_name(name)) return reply(bad_event_name(name));
                           // listen refuses an id already in use, so the earlier listener is kept
                           // and the page gets a failure.
                           if (!hub.listen(a["id"].get<std::int64_t>(), name, optional_text(a["target"]))) {
                             return reply(Outcome::failure("Posluchač s tímto číslem už existuje."));
                           }
                           reply(Outcome::success());
                         }});
  services.add("event", {"unlisten", {{"id", K::integer}}, RunOn::pool, [&hub](const Json& a, const Caller&, Reply reply) {
                           // An unknown id is a no-op and still answers success.
                           hub.unlisten(a["id"].get<std::int64_t>());
                           reply(Outcome::success());
                         }});
  services.add("event", {"emit", {{"event", K::string}, {"payload", K::any}}, RunOn::pool,
                         [&hub](const Json& a, const Caller&, Reply reply) {
                           const auto name = a["event"].get<std::string>();
                           if (!valid_event_name(name)) return reply(bad_event_name(name));
                           // Without a target, every listener of this name receives it, whatever
                           // target it filtered on.
                           hub.emit(name, a["payload"], std::nullopt);
                           reply(Outcome::success());
                         }});
  services.add("event", {"emit_to", {{"target", K::string}, {"event", K::string}, {"payload", K::any}}, RunOn::pool,
                         [&hub](const Json& a, const Caller&, Reply reply) {
                           const auto name = a["event"].get<std::string>();
                           if (!valid_event_name(name)) return reply(bad_event_name(name));
                           // A named target reaches listeners with that target and listeners with
                           // none.
                           hub.emit(name, a["payload"], a["target"].get<std::string>());
                           reply(Outcome::success());
                         }});

  services.add("resources", {"close", {{"rid", K::integer}}, RunOn::pool, [&context](const Json& a, const Caller&, Reply reply) {
                               const auto rid = a["rid"].get<std::int64_t>();
                               // The range check runs before the cast: 4294967296 would otherwise
                               // wrap to 0. ResourceTable starts numbering at 1, so 0 is never a
                               // live handle.
                               if (rid <= 0 || rid > UINT32_MAX || !context.resources().close(static_cast<std::uint32_t>(rid))) {
                                 return reply(Outcome::failure("Neznámý prostředek " + std::to_string(rid) + "."));
                               }
                               reply(Outcome::success());
                             }});

  // Each pair copies its identity string and the lambda copies it again, so the handlers do not
  // depend on identity after this call.
  for (const auto& [op, value] : {std::pair{"name", identity.name}, std::pair{"version", identity.version},
                                  std::pair{"identifier", identity.identifier}}) {
    services.add("app", {op, {}, RunOn::pool, [value = value](const Json&, const Caller&, Reply reply) {
                           reply(Outcome::success(value));
                         }});
  }
}

}  // namespace tavlo
