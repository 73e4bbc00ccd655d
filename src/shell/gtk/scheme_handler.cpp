/*
 * Serves requests for the application's own URI scheme out of the embedded assets. Registration
 * gives the web context a heap-held state that it frees itself; each request then has its path
 * resolved to an asset and ends in either a response built over a memory stream or a GIO error.
 * The state merely points at the application context, which must therefore outlive the scheme's
 * use.
 */
#include "shell/gtk/scheme_handler.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "assets/resolve_asset.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace orvalen::gtk {
namespace {

struct SchemeState {
  const AppContext* app;
  NonceSource nonces;
};

void answer(WebKitURISchemeRequest* request, const SchemeState& state) {
  // A null path is looked up as the empty string, because the resolver takes text.
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto resolved = resolveAsset(*state.app->assets, path != nullptr ? path : "",
                               state.app->config.contentSecurityPolicy, state.nonces);
  if (!resolved) {
    const int code =
        resolved.kind() == ErrorKind::NotFound ? G_IO_ERROR_NOT_FOUND : G_IO_ERROR_FAILED;
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, resolved.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  ResolvedAsset& asset = resolved.value();

  // The stream takes its own copy of the body; the copy is freed with the stream.
  auto body = std::make_unique<std::string>(std::move(asset.body));
  // Size and pointer are taken while the unique_ptr still owns the string. Releasing it later
  // moves no bytes, so the pointer stays valid even for a short body stored inside the string
  // object itself.
  const gsize size = body->size();
  const char* data = body->data();
  GObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), nullptr));
  g_object_set_data_full(G_OBJECT(stream.get()), "orvalen-body", body.release(), [](gpointer p) {
    std::unique_ptr<std::string>(static_cast<std::string*>(p));
  });

  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), asset.mimeType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset.mimeType.c_str());
  if (asset.policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", asset.policy->c_str());
  }
  // Ownership of the headers passes to the response.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void registerApplicationScheme(WebKitWebContext* context, const AppContext& app) {
  auto state = std::make_unique<SchemeState>(SchemeState{&app, secureNonceSource()});
  webkit_web_context_register_uri_scheme(
      context, kApplicationScheme,
      [](WebKitURISchemeRequest* request, gpointer data) {
        answer(request, *static_cast<SchemeState*>(data));
      },
      state.release(),
      [](gpointer data) { std::unique_ptr<SchemeState>(static_cast<SchemeState*>(data)); });

  // Secure keeps WebKit from treating the scheme's content as insecure; CORS-enabled lets the
  // scheme be the target of CORS requests.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kApplicationScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kApplicationScheme);
}

}  // namespace orvalen::gtk
