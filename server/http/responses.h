#pragma once

#include <boost/beast/http.hpp>
#include <string>
#include <string_view>

namespace Tollvane::Server {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// Builds responses with the headers every response carries (security
// headers, type with charset, caching).
class Responses
{
public:
    static constexpr std::string_view Html = "text/html; charset=utf-8";
    static constexpr std::string_view PlainText = "text/plain; charset=utf-8";
    static constexpr std::string_view Json = "application/json; charset=utf-8";
    static constexpr std::string_view Csv = "text/csv; charset=utf-8";
    static constexpr std::string_view Css = "text/css; charset=utf-8";
    // For pages that change with every submission: always revalidate.
    static constexpr std::string_view Revalidate = "no-cache";
    // For pages that must never be reused (forms with tokens, errors).
    static constexpr std::string_view NoStore = "no-store";

    static Response make(boost::beast::http::status status, std::string_view contentType,
        std::string body, std::string_view cacheControl = NoStore);
    // Lays out an error page as HTML: a title ("404 Not Found") and a plain
    // text explanation.
    using ErrorLayout = std::string (*)(std::string_view title, std::string_view message);
    // The layout error() uses from now on. The program installs the site's
    // before it answers anything; until then a bare page is used.
    static void useErrorLayout(ErrorLayout layout);
    // An HTML error page with a plain explanation.
    static Response error(boost::beast::http::status status, std::string_view message);
    static void addSecurityHeaders(Response &response);
};

} // namespace Tollvane::Server
