#pragma once

#include "server/http/responses.h"

#include <optional>
#include <string>
#include <string_view>

// Reading header fields and targets of a request as HTTP defines them:
// case-insensitive names and tokens, several field lines joined, absolute
// targets, origins.
namespace Tollvane::Server::RequestFields {

// Whether two tokens are equal, ignoring ASCII case.
bool sameToken(std::string_view a, std::string_view b);

// Whether a Content-Type value names mediaType (case-insensitive), with or
// without parameters ("text/plain; charset=utf-8" names "text/plain").
bool hasMediaType(std::string_view contentType, std::string_view mediaType);

// Every field line named name, in order, joined with ", " as one value.
std::string joined(const Request &request, std::string_view name);

// An absolute-form target ("http://host:8375/path?query") split into its
// authority and the origin-form target ("/path?query"); nothing for a
// target of another form.
struct AbsoluteTarget
{
    std::string authority;
    std::string originForm;
};
std::optional<AbsoluteTarget> absoluteTarget(std::string_view target);

// Whether an Origin value ("https://host:port") names the site that host
// (the request's Host field) is, for http and https.
bool isOriginOf(std::string_view origin, std::string_view host);

} // namespace Tollvane::Server::RequestFields
