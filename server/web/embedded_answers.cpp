/*
 * Lays out, for each built-in file, a full 200 answer and a bodiless 304 answer that share one set
 * of headers, keyed by the file's address; find() picks between them from the request's
 * If-None-Match.
 */
#include "server/web/embedded_answers.h"

#include "server/embedded/embedded_files.h"

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
constexpr std::string_view Png = "image/png";
constexpr std::string_view Binary = "application/octet-stream";

std::string_view typeOf(std::string_view name)
{
    return name.ends_with(".png") ? Png : Binary;
}
} // namespace

EmbeddedAnswers::EmbeddedAnswers()
{
    for (const auto &file : EmbeddedFiles::all()) {
        // The hash in double quotes is the entity tag; If-None-Match must equal it byte for byte
        // to get the 304.
        const auto etag = "\"" + std::string(file.hash) + "\"";
        auto head = Responses::make(http::status::ok, typeOf(file.name), {}, ForGood);
        head.set(http::field::etag, etag);
        // The 304 copies the 200's headers, so it keeps the same entity tag and caching, but it
        // carries no body.
        auto unchanged = head;
        unchanged.result(http::status::not_modified);
        const auto bytes = std::make_shared<const std::string>(file.text());
        m_answers.emplace(EmbeddedFiles::address(file),
            Answers { etag, WireResponse(head, bytes, 0, bytes->size()),
                WireResponse(unchanged, nullptr, 0, 0) });
    }
}

const WireResponse *EmbeddedAnswers::find(const Request &request, std::string_view path) const
{
    const auto found = m_answers.find(path);
    if (found == m_answers.end()) {
        return nullptr;
    }
    const auto &answers = found->second;
    return request[http::field::if_none_match] == answers.etag ? &answers.unchanged : &answers.full;
}

} // namespace Tollvane::Server
