#pragma once

#include <string>
#include <string_view>

namespace Tollvane::Server {

// The server's HTML pages other than the results, and the shared layout and
// stylesheet of all of them.
class SitePages
{
public:
    static constexpr std::string_view StylesheetPath = "/static/site.css";
    static constexpr std::string_view JsonPath = "/api/results.json";
    static constexpr std::string_view CsvPath = "/api/results.csv";
    static constexpr std::string_view HealthPath = "/healthz";

    // A whole HTML5 document around body (already HTML); title is plain text.
    static std::string layout(std::string_view title, std::string_view body);
    static std::string confirmation(int cents, std::string_view state, std::string_view token);
    // A page for an error status; message is plain text.
    static std::string error(std::string_view title, std::string_view message);
    static std::string website();
    static std::string_view stylesheet();
};

} // namespace Tollvane::Server
