/*
 * Answers the web view's requests for the app scheme from an in-memory asset table. Registration
 * gives WebKit a heap-allocated server record, which comes back to the handler as user data with
 * each request. The handler checks the address, looks up the decoded path, wraps the resulting
 * bytes in a stream and finishes the request with headers. A refused address or a failed lookup
 * finishes it with an error instead.
 */
#include "shell/page_scheme.h"

#include <utility>

#include "app_address.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

struct PageServer {
  const WebAssetTable* page;
  std::string content_security_policy;
};

void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// The response's bytes stay in the string that decompression produced, without a copy.
GObjectPtr<GInputStream> stream_of(std::string bytes) {
  // The string reaches its final place on the heap before its data pointer is taken, because
  // moving a short string later would move its characters too. The free function deletes it with
  // the last reference to the bytes, which can be after the request handler has returned.
  auto* owned = new std::string(std::move(bytes));
  GBytesPtr wrapped(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owned));
  return GObjectPtr<GInputStream>(g_memory_input_stream_new_from_bytes(wrapped.get()));
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& server = *static_cast<const PageServer*>(user_data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_address(uri)) {
    finish_with_error(request, std::string("No such page: ") + uri);
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  auto asset = serve_web_asset(*server.page, percent_decode(raw_path != nullptr ? raw_path : "/"));
  if (!asset) {
    finish_with_error(request, asset.error());
    return;
  }
  // Read before the bytes are moved into the stream, since a moved-from string has no dependable
  // size.
  const auto size = static_cast<gint64>(asset->bytes.size());
  auto stream = stream_of(std::move(asset->bytes));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
  // WebKit's nosniff check reads the Content-Type of the header map, not the one set above.
  SoupHeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_append(headers.get(), "Content-Type", asset->content_type.c_str());
  soup_message_headers_append(headers.get(), "X-Content-Type-Options", "nosniff");
  if (asset->is_html_document) {
    soup_message_headers_append(headers.get(), "Content-Security-Policy",
                                server.content_security_policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());  // takes them
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const WebAssetTable& page,
                          std::string content_security_policy) {
  // The context owns this record and deletes it through the destroy callback, so the handler can
  // use it for as long as the scheme is registered.
  auto* server = new PageServer{&page, std::move(content_security_policy)};
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve, server, [](gpointer data) {
    delete static_cast<PageServer*>(data);
  });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: the page is a secure context (crypto.subtle, clipboard). CORS-enabled: module
  // scripts and fetch() may load from it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace orvelline::shell
