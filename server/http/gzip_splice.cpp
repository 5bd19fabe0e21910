#include "server/http/gzip_splice.h"

#include <array>
#include <stdexcept>
#include <zlib.h>

namespace Tollvane::Server {

namespace {
// Raw deflate (negative window bits: no zlib or gzip wrapper), compressed as
// well as zlib can: head and tail are compressed once.
constexpr int RawWindowBits = -15;
constexpr int PieceMemoryLevel = 8;
// A stored (uncompressed) deflate block that starts on a byte boundary: one
// byte of header (not the last block, no compression, padding), then its
// length and the length's complement, each 16 bits, then the bytes.
constexpr char StoredBlock = 0;
constexpr std::size_t MostStoredBytes = 0xffff;
// The gzip header: magic, deflate, no flags, no time, no extra flags, Unix.
constexpr std::array<unsigned char, 10> Header { 0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3 };
constexpr int ByteBits = 8;
constexpr int TrailerFieldBytes = 4;
constexpr int StoredLengthBytes = 2;

void appendLittleEndian(std::string &out, unsigned long value, int bytes = TrailerFieldBytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (ByteBits * i)) & 0xff));
    }
}
} // namespace

GzipSplice::GzipSplice(std::string_view head, std::string_view tail)
    : m_head(deflated(head, false))
    , m_tail(deflated(tail, true))
    , m_sharedHead(std::make_shared<const std::string>(
          std::string(Header.begin(), Header.end()) + m_head.deflated))
    , m_sharedTail(std::make_shared<const std::string>(m_tail.deflated))
{ }

GzipSplice::Piece GzipSplice::deflated(std::string_view text, bool final)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, RawWindowBits, PieceMemoryLevel,
            Z_DEFAULT_STRATEGY)
        != Z_OK) {
        throw std::runtime_error("zlib could not start");
    }
    // A sync flush adds an empty block of at most a few bytes.
    constexpr std::size_t FlushRoom = 16;
    Piece piece;
    piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(text.size())) + FlushRoom);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.deflated.data());
    stream.avail_out = static_cast<uInt>(piece.deflated.size());
    const auto result = deflate(&stream, final ? Z_FINISH : Z_SYNC_FLUSH);
    piece.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != (final ? Z_STREAM_END : Z_OK) || stream.avail_in != 0) {
        throw std::runtime_error("zlib could not compress");
    }
    piece.crc
        = crc32(0L, reinterpret_cast<const Bytef *>(text.data()), static_cast<uInt>(text.size()));
    piece.length = text.size();
    return piece;
}

GzipSplice::Piece GzipSplice::stored(std::string_view text)
{
    Piece piece;
    piece.deflated.reserve(text.size() + (text.size() / MostStoredBytes + 1) * 5);
    for (std::size_t from = 0; from < text.size(); from += MostStoredBytes) {
        const auto part = text.substr(from, MostStoredBytes);
        piece.deflated.push_back(StoredBlock);
        appendLittleEndian(piece.deflated, part.size(), StoredLengthBytes);
        appendLittleEndian(piece.deflated, ~part.size() & MostStoredBytes, StoredLengthBytes);
        piece.deflated += part;
    }
    piece.crc
        = crc32(0L, reinterpret_cast<const Bytef *>(text.data()), static_cast<uInt>(text.size()));
    piece.length = text.size();
    return piece;
}

GzipSplice::Spliced GzipSplice::splice(std::string_view middle) const
{
    auto between = stored(middle);
    auto crc = crc32_combine(m_head.crc, between.crc, static_cast<z_off_t>(between.length));
    crc = crc32_combine(crc, m_tail.crc, static_cast<z_off_t>(m_tail.length));
    std::string trailer;
    appendLittleEndian(trailer, crc);
    appendLittleEndian(trailer, m_head.length + between.length + m_tail.length);
    return { m_sharedHead, std::move(between.deflated), m_sharedTail, std::move(trailer) };
}

std::string GzipSplice::with(std::string_view middle) const
{
    const auto spliced = splice(middle);
    return *spliced.head + spliced.middle + *spliced.tail + spliced.trailer;
}

} // namespace Tollvane::Server
