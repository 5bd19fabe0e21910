/*
 * Builds two ready-to-send forms of one response, plain and gzip-compressed, and picks one per
 * request from its Accept-Encoding. Both forms are laid out once at construction with Vary set, so
 * serving either costs no compression. The gzip body comes from gzip() unless the caller passes
 * one already made.
 */
#include "server/http/encoded_answer.h"

#include <cctype>
#include <stdexcept>
#include <zlib.h>

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
constexpr std::string_view Gzip = "gzip";
// A refusing quality starts with these characters; takesGzip then checks that only zeros and dots
// follow them.
constexpr std::string_view Refused = "q=0";
// zlib's window bits, plus 16 for a gzip header and trailer.
constexpr int GzipWindowBits = 15 + 16;
constexpr int MemoryLevel = 8;

std::string_view withoutBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cast to unsigned char keeps tolower defined for bytes above 127.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Whether one Accept-Encoding entry ("gzip;q=0.5") takes gzip.
bool takesGzip(std::string_view entry)
{
    // The coding name is the text before the first ';', trimmed and compared case-insensitively,
    // so " GZip ; q=1" matches. An entry with no parameter takes gzip.
    const auto semicolon = entry.find(';');
    if (!equalIgnoringCase(withoutBlanks(entry.substr(0, semicolon)), Gzip)) {
        return false;
    }
    if (semicolon == std::string_view::npos) {
        return true;
    }
    auto quality = withoutBlanks(entry.substr(semicolon + 1));
    // "q=0", "q=0.", "q=0.000" refuse it.
    if (!quality.starts_with(Refused)) {
        return true;
    }
    // "q=0.5" leaves ".5", which holds a digit other than 0, so it accepts. "q=0.000" leaves
    // ".000" and bare "q=0" leaves nothing, so both refuse. Any parameter not starting with "q=0"
    // accepts.
    quality.remove_prefix(Refused.size());
    return quality.find_first_not_of(".0") != std::string_view::npos;
}
} // namespace

// response is copied, not moved, into the other constructor, so its body is still there for gzip()
// to read.
EncodedAnswer::EncodedAnswer(Response response)
    : EncodedAnswer(response, gzip(response.body()))
{ }

// Vary is set before the copy so that both forms carry it. prepare_payload updates the gzipped
// copy's length fields for its new body.
EncodedAnswer::EncodedAnswer(Response response, std::string gzippedBody)
{
    response.set(http::field::vary, "Accept-Encoding");
    auto gzipped = response;
    gzipped.set(http::field::content_encoding, Gzip);
    gzipped.body() = std::move(gzippedBody);
    gzipped.prepare_payload();
    m_plain = WireResponse(std::move(response));
    m_gzipped = WireResponse(std::move(gzipped));
}

const WireResponse &EncodedAnswer::chosenFor(const Request &request) const
{
    // A request without Accept-Encoding gives an empty value, which acceptsGzip refuses, so it
    // gets the plain form.
    return acceptsGzip(request[http::field::accept_encoding]) ? m_gzipped : m_plain;
}

bool EncodedAnswer::acceptsGzip(std::string_view acceptEncoding)
{
    // Entries are split at every comma and the first one that takes gzip decides. A refused entry
    // does not end the search, so "gzip;q=0, gzip" still accepts.
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        if (takesGzip(acceptEncoding.substr(0, comma))) {
            return true;
        }
        acceptEncoding = comma == std::string_view::npos ? std::string_view()
                                                         : acceptEncoding.substr(comma + 1);
    }
    return false;
}

std::string EncodedAnswer::gzip(std::string_view text)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel,
            Z_DEFAULT_STRATEGY)
        != Z_OK) {
        throw std::runtime_error("zlib could not start");
    }
    // deflateBound gives room for the whole output, so a single deflate call with Z_FINISH is
    // expected to end the stream. total_out then trims the string to what was written.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const auto result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // deflateEnd has already run, so the stream is released on failure as well.
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib could not compress");
    }
    return out;
}

} // namespace Tollvane::Server
