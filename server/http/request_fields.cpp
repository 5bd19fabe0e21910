/*
 * Implements the header and target helpers with ASCII-only case folding that does not depend on
 * the locale. splitScheme recognises only http and https, and both absoluteTarget and isOriginOf
 * go through it, so any other scheme gives nothing or false.
 */
#include "server/http/request_fields.h"

#include <algorithm>
#include <array>

namespace Tollvane::Server::RequestFields {

namespace {
constexpr std::string_view Whitespace = " \t";
constexpr std::string_view SchemeEnd = "://";

struct Scheme
{
    std::string_view name;
    std::string_view defaultPort;
};
// Each default port includes its colon, so it can be cut straight off the end of an authority.
constexpr std::array<Scheme, 2> WebSchemes { { { "http", ":80" }, { "https", ":443" } } };

// Only A to Z are folded; all other bytes stay as they are.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Whitespace) - first + 1);
}

// The scheme of a web URL ("http://...") and what follows "://".
std::optional<std::pair<Scheme, std::string_view>> splitScheme(std::string_view url)
{
    // The first "://" ends the scheme, whose name must be http or https in any case.
    const auto end = url.find(SchemeEnd);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = url.substr(0, end);
    const auto scheme = std::find_if(WebSchemes.begin(), WebSchemes.end(),
        [name](const Scheme &known) { return sameToken(known.name, name); });
    if (scheme == WebSchemes.end()) {
        return std::nullopt;
    }
    return std::pair { *scheme, url.substr(end + SchemeEnd.size()) };
}

std::string_view withoutPort(std::string_view authority, std::string_view port)
{
    // The port comes off only when something is left before it, so ":80" alone stays. The match is
    // textual, so ":8080" does not end with ":80".
    if (authority.size() > port.size() && authority.ends_with(port)) {
        return authority.substr(0, authority.size() - port.size());
    }
    return authority;
}
} // namespace

// The four-iterator form of equal also compares lengths, so tokens of different sizes are unequal.
bool sameToken(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return lower(x) == lower(y); });
}

bool hasMediaType(std::string_view contentType, std::string_view mediaType)
{
    // The media type is everything before the first ';', trimmed, so " TEXT/Plain ;charset=utf-8"
    // names "text/plain".
    return sameToken(trimmed(contentType.substr(0, contentType.find(';'))), mediaType);
}

std::string joined(const Request &request, std::string_view name)
{
    std::string value;
    const auto [first, last] = request.equal_range(name);
    for (auto field = first; field != last; ++field) {
        // Without any such field the result is an empty string.
        if (!value.empty()) {
            value += ", ";
        }
        value += field->value();
    }
    return value;
}

std::optional<AbsoluteTarget> absoluteTarget(std::string_view target)
{
    const auto split = splitScheme(target);
    if (!split) {
        return std::nullopt;
    }
    const auto rest = split->second;
    const auto pathStart = rest.find_first_of("/?");
    const auto authority = rest.substr(0, pathStart);
    if (authority.empty()) {
        return std::nullopt;
    }
    auto originForm
        = pathStart == std::string_view::npos ? std::string() : std::string(rest.substr(pathStart));
    if (originForm.empty() || originForm.front() != '/') {
        originForm.insert(0, "/");
    }
    return AbsoluteTarget { std::string(authority), std::move(originForm) };
}

bool isOriginOf(std::string_view origin, std::string_view host)
{
    const auto split = splitScheme(trimmed(origin));
    if (!split) {
        return false;
    }
    const auto authority = split->second;
    // An Origin is only scheme and authority; any '/' after the scheme means this is not one.
    if (authority.empty() || authority.find('/') != std::string_view::npos) {
        return false;
    }
    const auto port = split->first.defaultPort;
    return sameToken(authority, host)
        || sameToken(withoutPort(authority, port), withoutPort(host, port));
}

} // namespace Tollvane::Server::RequestFields
