#include "server/http/responses.h"

#include "server/text/html.h"

#include <atomic>

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
// No page runs a script, so connect-src 'self' lets no page fetch anything;
// it lets tools that read a page from inside it (Lighthouse fetches
// robots.txt that way) reach the site's own addresses.
constexpr std::string_view ContentSecurityPolicy
    = "default-src 'none'; style-src 'self'; img-src 'self'; connect-src 'self'; "
      "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
constexpr std::string_view ServerName = "tollvane-server";

std::string bareErrorPage(std::string_view title, std::string_view message)
{
    return "<!DOCTYPE html>\n<title>" + Html::escape(title) + "</title>\n<p>"
        + Html::escape(message) + "</p>\n";
}

std::atomic<Responses::ErrorLayout> errorLayout { bareErrorPage };
} // namespace

void Responses::useErrorLayout(ErrorLayout layout)
{
    errorLayout.store(layout, std::memory_order_relaxed);
}

void Responses::addSecurityHeaders(Response &response)
{
    response.set("Content-Security-Policy", ContentSecurityPolicy);
    response.set("X-Content-Type-Options", "nosniff");
    // No address of this site goes to another; within it, browsers name the
    // page's origin in Origin (with no-referrer they send "null", and a
    // form posted from the site's own page would look like another site's).
    response.set("Referrer-Policy", "same-origin");
    response.set("X-Frame-Options", "DENY");
    response.set(http::field::server, ServerName);
}

Response Responses::make(http::status status, std::string_view contentType, std::string body,
    std::string_view cacheControl)
{
    Response response { status, 11 };
    response.set(http::field::content_type, contentType);
    response.set(http::field::cache_control, cacheControl);
    addSecurityHeaders(response);
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

Response Responses::error(http::status status, std::string_view message)
{
    const auto reason = http::obsolete_reason(status);
    return make(status, Html,
        errorLayout.load(std::memory_order_relaxed)(
            std::to_string(static_cast<unsigned>(status)) + " " + std::string(reason), message));
}

} // namespace Tollvane::Server
