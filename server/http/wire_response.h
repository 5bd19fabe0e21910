#pragma once

#include "server/http/responses.h"

#include <array>
#include <boost/asio/buffer.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Tollvane::Server {

// A response laid out for the wire once: the status and every header line
// in one text, and the body, both immutable and shared, so that a page
// rendered once goes to any number of clients on any thread without being
// copied. Only the protocol version, the connection line and the date
// differ between clients; buffers() adds them.
class WireResponse
{
public:
    static constexpr unsigned Http10 = 10;
    static constexpr unsigned Http11 = 11;
    // A body goes out in up to this many parts, each shared.
    static constexpr std::size_t BodyParts = 4;
    static constexpr std::size_t BufferCount = 5 + BodyParts;
    using SharedParts = std::array<std::shared_ptr<const std::string>, BodyParts>;
    using Buffers = std::array<boost::asio::const_buffer, BufferCount>;

    WireResponse() = default;
    // Lays out response: its status, its header fields (Content-Length as the
    // body's size, none for a status without a body) and its body. Implicit,
    // so that a response built for one request is answered like a shared one.
    WireResponse(Response response); // NOLINT(google-explicit-constructor)
    // Lays out response's status and header fields with a body that is
    // length bytes of shared from offset on (response's own body is not
    // sent); the bytes are shared, not copied.
    WireResponse(const Response &response, std::shared_ptr<const std::string> shared,
        std::size_t offset, std::size_t length);
    // Lays out response's status and header fields with a body that is the
    // texts of parts one after another (an empty pointer for none), shared,
    // not copied: a page prepared once with a part made for one answer.
    WireResponse(const Response &response, SharedParts parts);

    unsigned status() const { return m_status; }
    std::size_t bodySize() const;
    // The whole text of the status line and header lines ("200 OK\r\n...").
    std::string_view head() const;
    // The body, its parts put together.
    std::string body() const;

    // The bytes to send to a client that speaks HTTP/1.version (10 or 11),
    // with a connection line saying whether it stays open and dateLine (a
    // whole "Date: ...\r\n" line, see dateLine()); without the body for a
    // HEAD request. The buffers point into this response and dateLine, which
    // must outlive the write.
    Buffers buffers(
        unsigned version, bool keepAlive, bool withBody, std::string_view dateLine) const;
    // The Date line for an answer sent at seconds since 1970.
    static std::string dateLine(std::int64_t seconds);

private:
    // The status line and header fields of response, with a length of
    // bodySize unless its status has no body.
    static std::string layOut(const Response &response, std::size_t bodySize);
    static bool hasBody(const Response &response);

    unsigned m_status = 0;
    std::shared_ptr<const std::string> m_head;
    // Hold the bytes that m_bodyViews show, in order.
    SharedParts m_bodies;
    std::array<std::string_view, BodyParts> m_bodyViews;
};

} // namespace Tollvane::Server
