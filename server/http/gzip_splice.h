#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// A text made of a fixed head and tail around a short middle that changes,
// compressed with gzip at the cost of the middle alone: head and tail are
// compressed once, each as deflate blocks of their own that end on a byte
// boundary, and a middle compressed the same way goes between them; the
// checksum of the whole is combined from those of the pieces.
class GzipSplice
{
public:
    GzipSplice() = default;
    GzipSplice(std::string_view head, std::string_view tail);

    // The gzip form (RFC 1952) of head + middle + tail.
    std::string with(std::string_view middle) const;

private:
    struct Piece
    {
        std::string deflated;
        unsigned long crc = 0;
        std::size_t length = 0;
    };
    // text as raw deflate blocks; the last one ends the stream when final.
    // A prepared piece is compressed as well as zlib can, the others fast.
    static Piece deflated(std::string_view text, bool final, bool prepared);

    Piece m_head;
    Piece m_tail;
};

} // namespace Tollvane::Server
