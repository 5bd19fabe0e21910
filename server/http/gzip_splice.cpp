#include "server/http/gzip_splice.h"

#include <array>
#include <stdexcept>
#include <zlib.h>

namespace Tollvane::Server {

namespace {
// Raw deflate: negative window bits, no zlib or gzip wrapper. Head and tail
// are compressed once, as well as zlib can; the middle, compressed for every
// answer, is short: the smallest window and hash table make its compressor
// cheap to set up.
struct DeflateSettings
{
    int level;
    int windowBits;
    int memoryLevel;
};
constexpr DeflateSettings Prepared { Z_BEST_COMPRESSION, -15, 8 };
constexpr DeflateSettings Short { Z_BEST_SPEED, -9, 1 };
// The gzip header: magic, deflate, no flags, no time, no extra flags, Unix.
constexpr std::array<unsigned char, 10> Header { 0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3 };
constexpr int ByteBits = 8;
constexpr int TrailerFieldBytes = 4;

void appendLittleEndian(std::string &out, unsigned long value)
{
    for (int i = 0; i < TrailerFieldBytes; ++i) {
        out.push_back(static_cast<char>((value >> (ByteBits * i)) & 0xff));
    }
}
} // namespace

GzipSplice::GzipSplice(std::string_view head, std::string_view tail)
    : m_head(deflated(head, false, true))
    , m_tail(deflated(tail, true, true))
{ }

GzipSplice::Piece GzipSplice::deflated(std::string_view text, bool final, bool prepared)
{
    const auto &settings = prepared ? Prepared : Short;
    z_stream stream {};
    if (deflateInit2(&stream, settings.level, Z_DEFLATED, settings.windowBits, settings.memoryLevel,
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

std::string GzipSplice::with(std::string_view middle) const
{
    const auto between = deflated(middle, false, false);
    std::string out(Header.begin(), Header.end());
    out.reserve(Header.size() + m_head.deflated.size() + between.deflated.size()
        + m_tail.deflated.size() + 2 * TrailerFieldBytes);
    out += m_head.deflated;
    out += between.deflated;
    out += m_tail.deflated;
    auto crc = crc32_combine(m_head.crc, between.crc, static_cast<z_off_t>(between.length));
    crc = crc32_combine(crc, m_tail.crc, static_cast<z_off_t>(m_tail.length));
    appendLittleEndian(out, crc);
    appendLittleEndian(out, m_head.length + between.length + m_tail.length);
    return out;
}

} // namespace Tollvane::Server
