#pragma once

#include "server/downloads/download_file.h"

#include <string>
#include <string_view>
#include <vector>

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
    // Where the packages in the downloads folder are served, by file name.
    static constexpr std::string_view DownloadsPrefix = "/downloads/";
    // The desktop program's Debian package, as `make package` names it.
    static constexpr std::string_view PackageName = "tollvane";

    static constexpr std::string_view RobotsPath = "/robots.txt";
    // What search engines show for a page that names nothing of its own.
    static constexpr std::string_view SiteDescription
        = "Tollvane puts the price of gas in perspective: a short desktop show, and the gas "
          "prices its users submit, by state.";

    // A whole HTML5 document around body (already HTML); title and
    // description are plain text.
    static std::string layout(std::string_view title, std::string_view body,
        std::string_view description = SiteDescription);
    static std::string confirmation(int cents, std::string_view state, std::string_view token);
    // A page for an error status; message is plain text.
    static std::string error(std::string_view title, std::string_view message);
    // The page about the program: what it is, its pictures, how to install
    // it, the packages offered (none: no download section) and what is kept.
    static std::string website(const std::vector<DownloadFile> &downloads);
    // The address of a package in the downloads folder.
    static std::string downloadAddress(std::string_view name);
    static std::string_view stylesheet();
    // Every page may be crawled.
    static std::string_view robots();
};

} // namespace Tollvane::Server
