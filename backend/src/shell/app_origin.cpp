/*
 * Gives the application's pages an address of their own and answers requests for them from memory.
 * `register_app_origin` hands WebKit the `serve` callback with a pointer to the assets, and WebKit
 * calls it for requests under the scheme. `serve` turns each result of `serve_request` into a
 * response with headers or into a failed request. `app_url` and `is_app_url` build and recognise
 * addresses from the same origin constant.
 */
#include "shell/app_origin.h"

#include "assets/asset_server.h"
#include "shell/glib_handles.h"

#include <fmt/format.h>
#include <libsoup/soup.h>
#include <memory>

namespace kestrow {

namespace {

    // Called from C code, which exceptions must not cross: a standard exception becomes a failed
    // request instead.
    void serve(WebKitURISchemeRequest* request, gpointer assets) noexcept
    {
        try {
            auto served = serve_request(*static_cast<EmbeddedAssets const*>(assets),
                webkit_uri_scheme_request_get_path(request) ? webkit_uri_scheme_request_get_path(request)
                                                            : "");
            if (!served) {
                GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, served.error().c_str()));
                webkit_uri_scheme_request_finish_error(request, error.get());
                return;
            }
            // On the heap so that the bytes below can point into the string without a copy. Size
            // and data are read first, because `release` empties `body` and the order in which
            // arguments are evaluated is not fixed.
            auto body = std::make_unique<std::string>(std::move(served->body));
            auto size = body->size();
            auto* data = body->data();
            auto* bytes = g_bytes_new_with_free_func(
                data, size,
                [](gpointer text) { std::unique_ptr<std::string>(static_cast<std::string*>(text)); },
                body.release());
            auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
            // The stream keeps its own reference, so the string is freed when the last user of the
            // bytes lets go.
            g_bytes_unref(bytes);

            auto response = GObjectRef<WebKitURISchemeResponse>::adopt(
                webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
            webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
            auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
            soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
            soup_message_headers_append(headers, "Cache-Control", "no-store");
            if (served->content_policy)
                soup_message_headers_append(
                    headers, "Content-Security-Policy", served->content_policy->c_str());
            // The response takes the headers over.
            webkit_uri_scheme_response_set_http_headers(response.get(), headers);
            webkit_uri_scheme_request_finish_with_response(request, response.get());
        } catch (std::exception const& failure) {
            GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, failure.what()));
            webkit_uri_scheme_request_finish_error(request, error.get());
        }
    }

} // namespace

std::string app_url(std::string_view page)
{
    return fmt::format("{}/{}", app_origin, page);
}

bool is_app_url(std::string_view uri)
{
    return uri.starts_with(app_origin) && (uri.size() == app_origin.size() || uri[app_origin.size()] == '/');
}

void register_app_origin(WebKitWebContext* context, EmbeddedAssets const& assets)
{
    std::string scheme(app_scheme);
    // The cast only fits the untyped user data; `serve` reads the assets as const again. With no
    // destroy function, the context never frees them.
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), serve, const_cast<EmbeddedAssets*>(&assets), nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace kestrow
