#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// A text made of a fixed head and tail around a short middle that changes,
// in gzip at the cost of the middle alone: head and tail are compressed
// once, each as deflate blocks of their own that end on a byte boundary, and
// the middle goes between them as stored (uncompressed) blocks; the checksum
// of the whole is combined from those of the pieces.
class GzipSplice
{
public:
    GzipSplice() = default;
    GzipSplice(std::string_view head, std::string_view tail);

    // The gzip form (RFC 1952) of head + middle + tail, in the order it is
    // sent: the gzip header and head, then middle, then tail, then the
    // checksum and length. The shared parts are the same for every middle.
    struct Spliced
    {
        std::shared_ptr<const std::string> head;
        std::string middle;
        std::shared_ptr<const std::string> tail;
        std::string trailer;
    };
    Spliced splice(std::string_view middle) const;
    // The same put together in one text.
    std::string with(std::string_view middle) const;

private:
    struct Piece
    {
        std::string deflated;
        unsigned long crc = 0;
        std::size_t length = 0;
    };
    // text as raw deflate blocks; the last one ends the stream when final.
    static Piece deflated(std::string_view text, bool final);
    // text as stored deflate blocks: a short middle costs a copy, not a
    // compressor.
    static Piece stored(std::string_view text);

    Piece m_head;
    Piece m_tail;
    // The gzip header and head's blocks; tail's blocks.
    std::shared_ptr<const std::string> m_sharedHead;
    std::shared_ptr<const std::string> m_sharedTail;
};

} // namespace Tollvane::Server
