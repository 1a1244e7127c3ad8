/*
 * Gates and routes every bridge request from the page. dispatch refuses requests from another
 * origin or with the wrong proof, then tries the application's own commands, then service
 * operations named "service.operation", checking the permission set before decoding arguments.
 * Accepted work is posted to the host pool or the main thread, and its answer reaches the page
 * through the reply callback.
 */
#include "bridge.hpp"

#include <asio/post.hpp>
#include <exception>

namespace tavlo {
namespace {

// Turns an exception from an application handler into an error Outcome, so reply is still called.
Outcome run_guarded(const CommandHandler& handler, CommandContext& context, const Json& args) {
  try {
    return handler(context, args);
  } catch (const std::exception& e) {
    return Outcome::failure(std::string("Interní chyba hostitele: ") + e.what());
  } catch (...) {
    return Outcome::failure("Interní chyba hostitele.");
  }
}

}  // namespace

void Bridge::dispatch(const BridgeRequest& request, Reply reply) const {
  // 1. Only the host's own pages, and only through the relay injected in this run.
  if (!same_origin(request.page_url, own_origin_) || !constant_time_equal(request.proof, proof_)) {
    reply(Outcome::failure("Požadavek nepřišel z mostu této aplikace a byl odmítnut."));
    return;
  }
  const std::string& name = request.command;

  // 2. The application's own commands: open to every page of the own origin.
  if (const CommandSpec* command = commands_.find(name)) {
    Outcome decoded = decode_arguments(name, command->params, request.args);
    if (!decoded.ok()) {
      reply(std::move(decoded));
      return;
    }
    // Handler, decoded arguments and reply are captured by value, the context by reference, so the
    // context must outlive every posted task.
    asio::post(context_.executor(), [handler = command->handler, &context = context_, args = decoded.value(),
                                     reply = std::move(reply)] { reply(run_guarded(handler, context, args)); });
    return;
  }

  // 2. A host service operation, "service.operation".
  const auto dot = name.find('.');
  // Names without a dot, or starting or ending with one, are unknown; "player.load" splits at the
  // first dot into "player" and "load".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
    reply(Outcome::failure("Neznámý příkaz „" + name + "“."));
    return;
  }
  const std::string service = name.substr(0, dot);
  const std::string operation = name.substr(dot + 1);
  // An unknown service and an unknown operation get different messages.
  if (!services_.has_service(service)) {
    reply(Outcome::failure("Neznámá služba „" + service + "“ (příkaz „" + name + "“)."));
    return;
  }
  const Operation* op = services_.find(service, operation);
  if (op == nullptr) {
    reply(Outcome::failure("Služba „" + service + "“ nemá operaci „" + operation + "“."));
    return;
  }
  // 3. The permission set.
  if (!permissions_.allows(request.window_label, service, operation)) {
    reply(Outcome::failure("Operace „" + name + "“ není oknu „" + request.window_label + "“ povolena."));
    return;
  }
  // 4. Arguments.
  Outcome decoded = decode_arguments(name, op->params, request.args);
  if (!decoded.ok()) {
    reply(std::move(decoded));
    return;
  }
  // 5. Run.
  auto task = [run = op->run, args = decoded.value(), caller = Caller{request.window_label},
               reply = std::move(reply)]() mutable {
    try {
      run(args, caller, reply);
    } catch (const std::exception& e) {
      reply(Outcome::failure(std::string("Interní chyba hostitele: ") + e.what()));
    }
  };
  // RunOn::main operations go to the main thread in posting order; all others run on the pool.
  if (op->run_on == RunOn::main) {
    context_.post_to_main(std::move(task));
  } else {
    asio::post(context_.executor(), std::move(task));
  }
}

}  // namespace tavlo
