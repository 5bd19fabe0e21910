/*
 * Turns a Beast response into a head laid out once plus shared body text, and hands out buffer
 * lists that add the per-connection parts. The head holds the status code, reason and every field
 * except Date, Connection, Keep-Alive and the length fields, then a Content-Length computed from
 * the body it will carry. buffers() puts the version before the head and adds the Date line, any
 * Connection line, the blank line and up to four body parts.
 */
#include "server/http/wire_response.h"

#include "server/text/time_format.h"

namespace Tollvane::Server {

namespace http = boost::beast::http;

namespace {
constexpr std::string_view Version10 = "HTTP/1.0 ";
constexpr std::string_view Version11 = "HTTP/1.1 ";
// HTTP/1.1 keeps a connection unless told otherwise, HTTP/1.0 the reverse.
constexpr std::string_view Close = "Connection: close\r\n";
constexpr std::string_view KeepAlive = "Connection: keep-alive\r\n";
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view FieldSeparator = ": ";
constexpr std::size_t TypicalHeadBytes = 512;

// Statuses whose responses never have a body, and so carry no length.
bool hasNoBody(http::status status)
{
    // Responses with 1xx, 204 or 304 get neither a Content-Length line nor body bytes.
    return http::to_status_class(status) == http::status_class::informational
        || status == http::status::no_content || status == http::status::not_modified;
}

// Fields the connection decides, written by buffers() for each client.
bool isPerConnection(http::field field)
{
    // These fields are dropped from the stored head; buffers() adds Date and Connection, and
    // layOut writes its own Content-Length, so a length the Response held is never sent.
    return field == http::field::connection || field == http::field::content_length
        || field == http::field::transfer_encoding || field == http::field::keep_alive
        || field == http::field::date;
}

boost::asio::const_buffer buffer(std::string_view text)
{
    // The buffer only points at the text, so the text must outlive the write.
    return boost::asio::const_buffer(text.data(), text.size());
}
} // namespace

// The head is laid out in the initializer list, before the constructor body moves the body out of
// response. Without a body the view stays empty, so nothing is sent.
WireResponse::WireResponse(Response response)
    : m_status(response.result_int())
    , m_head(std::make_shared<const std::string>(layOut(response, response.body().size())))
{
    if (hasBody(response)) {
        m_bodies[0] = std::make_shared<const std::string>(std::move(response.body()));
        m_bodyViews[0] = *m_bodies[0];
    }
}

// Serves length bytes of shared starting at offset, without copying them. An offset past the end
// of shared makes substr throw std::out_of_range.
WireResponse::WireResponse(const Response &response, std::shared_ptr<const std::string> shared,
    std::size_t offset, std::size_t length)
    : m_status(response.result_int())
    , m_head(std::make_shared<const std::string>(layOut(response, length)))
{
    if (hasBody(response) && shared) {
        m_bodies[0] = std::move(shared);
        m_bodyViews[0] = std::string_view(*m_bodies[0]).substr(offset, length);
    }
}

WireResponse::WireResponse(const Response &response, SharedParts parts)
    : m_status(response.result_int())
{
    // The announced length is the sum of the parts present; a null part counts as zero and becomes
    // an empty view.
    std::size_t length = 0;
    for (const auto &part : parts) {
        length += part ? part->size() : 0;
    }
    m_head = std::make_shared<const std::string>(layOut(response, length));
    if (hasBody(response)) {
        m_bodies = std::move(parts);
        for (std::size_t i = 0; i < BodyParts; ++i) {
            m_bodyViews[i] = m_bodies[i] ? std::string_view(*m_bodies[i]) : std::string_view();
        }
    }
}

std::size_t WireResponse::bodySize() const
{
    std::size_t size = 0;
    // Counts the bytes of the views, not of the strings behind them, so a response cut from shared
    // text counts only its part.
    for (const auto view : m_bodyViews) {
        size += view.size();
    }
    return size;
}

bool WireResponse::hasBody(const Response &response)
{
    return !hasNoBody(response.result());
}

std::string WireResponse::layOut(const Response &response, std::size_t bodySize)
{
    std::string head;
    head.reserve(TypicalHeadBytes);
    head += std::to_string(response.result_int());
    head += ' ';
    head += response.reason();
    head += LineEnd;
    // Names are written as the Response spells them, in the Response's order.
    for (const auto &field : response) {
        if (isPerConnection(field.name())) {
            continue;
        }
        head += field.name_string();
        head += FieldSeparator;
        head += field.value();
        head += LineEnd;
    }
    if (hasBody(response)) {
        head += "Content-Length: ";
        head += std::to_string(bodySize);
        head += LineEnd;
    }
    return head;
}

std::string_view WireResponse::head() const
{
    return m_head ? std::string_view(*m_head) : std::string_view();
}

std::string WireResponse::body() const
{
    // Copies all the parts, in order, into a new string.
    std::string whole;
    for (const auto view : m_bodyViews) {
        whole += view;
    }
    return whole;
}

std::string WireResponse::dateLine(std::int64_t seconds)
{
    // The line ends in CRLF, so it fits between the head and the Connection line.
    return "Date: " + TimeFormat::http(seconds) + std::string(LineEnd);
}

WireResponse::Buffers WireResponse::buffers(
    unsigned version, bool keepAlive, bool withBody, std::string_view dateLine) const
{
    // Connection is written only where it differs from the version's default: keep-alive for
    // HTTP/1.0, close otherwise. Any version other than Http10 is answered as HTTP/1.1.
    const bool old = version == Http10;
    std::string_view connection;
    if (old && keepAlive) {
        connection = KeepAlive;
    } else if (!old && !keepAlive) {
        connection = Close;
    }
    // When withBody is false the head still carries the body's Content-Length, but no body bytes
    // follow.
    const auto part
        = [&](std::size_t i) { return buffer(withBody ? m_bodyViews[i] : std::string_view()); };
    static_assert(BodyParts == 4, "one buffer for each part of the body below");
    // On the wire this gives the version, the head, Date, Connection if any, the blank line and
    // the body parts; an empty buffer writes nothing.
    return { buffer(old ? Version10 : Version11), buffer(head()), buffer(dateLine),
        buffer(connection), buffer(LineEnd), part(0), part(1), part(2), part(3) };
}

} // namespace Tollvane::Server
