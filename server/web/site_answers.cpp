/*
 * Lays out the website, robots.txt and each package's answers once from a list of download files,
 * then answers package requests by name. makePackage builds a header template for each package
 * and, from it, the whole 200 and the 304. package() decodes the name, looks it up, and chooses
 * between the 304, the whole file and part(). part() parses one byte range and answers with a 206,
 * a 416 or the whole file.
 */
#include "server/web/site_answers.h"

#include "server/http/byte_range.h"
#include "server/http/query_parser.h"
#include "server/pages/site_pages.h"

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
// A package (revalidated by its entity tag, its SHA-256) and robots.txt are
// kept a day.
constexpr std::string_view DayCaching = "public, max-age=86400";
// The page changes when the downloads folder does.
constexpr std::string_view WebsiteCaching = "public, max-age=300";
constexpr std::string_view RangeUnit = "bytes";

Response noSuchPackage()
{
    return Responses::error(http::status::not_found, "There is no package of that name here.");
}

// For bytes 0 to 99 of a 1000-byte file this gives "bytes 0-99/1000"; last is inclusive.
std::string contentRange(std::uint64_t first, std::uint64_t last, std::uint64_t size)
{
    return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/"
        + std::to_string(size);
}
} // namespace

SiteAnswers::SiteAnswers(const std::vector<DownloadFile> &downloads)
    : m_website(Responses::make(
        http::status::ok, Responses::Html, SitePages::website(downloads), WebsiteCaching))
    , m_robots(Responses::make(
          http::status::ok, Responses::PlainText, std::string(SitePages::robots()), DayCaching))
    , m_notFound(noSuchPackage())
{
    for (const auto &file : downloads) {
        m_packages.emplace(file.name, makePackage(file));
    }
}

SiteAnswers::Package SiteAnswers::makePackage(const DownloadFile &file)
{
    // The entity tag is the SHA-256 in double quotes, the quoted form HTTP tags take.
    Package package { file, "\"" + file.sha256 + "\"", {}, {}, {} };
    auto &head = package.head;
    head = Responses::make(http::status::ok, PackageType, {}, DayCaching);
    head.set(http::field::etag, package.etag);
    head.set(http::field::accept_ranges, RangeUnit);
    head.set(http::field::content_disposition, "attachment; filename=\"" + file.name + "\"");
    package.full = WireResponse(head, file.bytes, 0, file.size());
    auto unchanged = head;
    unchanged.result(http::status::not_modified);
    package.unchanged = WireResponse(unchanged, nullptr, 0, 0);
    return package;
}

WireResponse SiteAnswers::package(const Request &request, std::string_view encodedName) const
{
    // Names are looked up among the packages read, never on the disk: a
    // name that is not one of them ("../x", "/etc/x") is simply not found.
    const auto name = QueryParser::decode(encodedName);
    // A name containing '+' is refused outright, whatever the decoder would make of it.
    if (!name || encodedName.find('+') != std::string_view::npos) {
        return m_notFound;
    }
    const auto found = m_packages.find(*name);
    if (found == m_packages.end()) {
        return m_notFound;
    }
    const auto &chosen = found->second;
    // The comparison is of whole strings, so a list of tags or a weak tag in If-None-Match does
    // not match and gets the full answer.
    if (request[http::field::if_none_match] == chosen.etag) {
        return chosen.unchanged;
    }
    const auto range = request[http::field::range];
    const auto ifRange = request[http::field::if_range];
    // An If-Range naming another tag means the client's copy differs, so the whole file is sent
    // instead of a part.
    if (range.empty() || (!ifRange.empty() && ifRange != chosen.etag)) {
        return chosen.full;
    }
    return part(chosen, range);
}

WireResponse SiteAnswers::part(const Package &package, std::string_view range) const
{
    const auto size = package.file.size();
    const auto asked = ByteRange::parse(range, size);
    // A range the parser counts as the whole file is answered with the plain 200.
    if (asked.kind == ByteRange::Kind::Whole) {
        return package.full;
    }
    auto head = package.head;
    if (asked.kind == ByteRange::Kind::Unsatisfiable) {
        auto refusal = Responses::error(http::status::range_not_satisfiable,
            "The range asked for is not within the package's " + std::to_string(size) + " bytes.");
        refusal.set(http::field::content_range, "bytes */" + std::to_string(size));
        return refusal;
    }
    head.result(http::status::partial_content);
    head.set(http::field::content_range, contentRange(asked.first, asked.last, size));
    // The 206 sends length() bytes starting at first from the same bytes the full answer uses.
    return WireResponse(head, package.file.bytes, asked.first, asked.length());
}

} // namespace Tollvane::Server
