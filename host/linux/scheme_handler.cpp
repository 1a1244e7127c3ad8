/*
 * Answers every request on the UI scheme from the embedded file set. A request whose URI is not of
 * the configured UI scheme and host, or whose path has no asset, gets a plain-text 404. A found
 * asset gets 200 with its content type, a no-cache header and, when the lookup supplies one, its
 * Content-Security-Policy. serve is the scheme callback, and answer turns a body into a WebKit
 * response.
 */
#include "scheme_handler.hpp"

#include <libsoup/soup.h>

#include "asset_lookup.hpp"
#include "origin.hpp"

namespace tavlo::linux_shell {
namespace {

void answer(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& content_type,
            std::string body, const std::string* csp) {
  // Taken before the move below, since afterwards body is empty.
  const auto size = static_cast<gint64>(body.size());
  // The body moves to the heap so the GBytes can point at it without copying; the free function
  // deletes it once the last reference to the bytes, the one held by the stream, is dropped.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (csp) soup_message_headers_append(headers, "Content-Security-Policy", csp->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* server = static_cast<const SchemeServer*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const Origin own{server->config->ui_scheme, server->config->ui_host, ""};
  if (!uri || !same_origin(uri, own)) {
    answer(request, 404, "Not Found", "text/plain", "not found", nullptr);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = lookup_asset(*server->files, path ? path : "", server->csp);
  if (!asset) {
    answer(request, 404, "Not Found", "text/plain", "not found", nullptr);
    return;
  }
  const std::string* csp = asset->content_security_policy ? &*asset->content_security_policy : nullptr;
  answer(request, 200, "OK", asset->content_type, std::move(asset->body), csp);
}

}  // namespace

void register_ui_scheme(WebKitWebContext* context, SchemeServer* server) {
  // The server is passed as user data with no destroy function, so it must stay alive for as long
  // as the context can serve requests.
  webkit_web_context_register_uri_scheme(context, server->config->ui_scheme.c_str(), serve, server, nullptr);
}

}  // namespace tavlo::linux_shell
