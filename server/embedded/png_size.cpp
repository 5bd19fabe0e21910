/*
 * Reads a PNG's width and height from fixed offsets in its first chunk. It first checks the file
 * signature and that the chunk type is IHDR; input that is too short or different gives nothing.
 */
#include "server/embedded/png_size.h"

namespace Tollvane::Server {

namespace {
constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
// The first chunk is IHDR: length (4), type (4), then width and height.
constexpr std::string_view HeaderType = "IHDR";
constexpr std::size_t HeaderTypeOffset = 12;
constexpr std::size_t WidthOffset = 16;
constexpr std::size_t HeightOffset = 20;
constexpr std::size_t FieldBytes = 4;
constexpr unsigned BitsPerByte = 8;

unsigned bigEndian(std::string_view bytes, std::size_t offset)
{
    unsigned value = 0;
    for (std::size_t i = 0; i < FieldBytes; ++i) {
        // Most significant byte first: the bytes 00 00 02 80 give 640.
        value = (value << BitsPerByte) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}
} // namespace

std::optional<PngSize> PngSize::read(std::string_view bytes)
{
    // At least 24 bytes are needed to hold the height field, so every offset read below is in
    // range.
    if (bytes.size() < HeightOffset + FieldBytes || !bytes.starts_with(Signature)
        || bytes.substr(HeaderTypeOffset, HeaderType.size()) != HeaderType) {
        return std::nullopt;
    }
    return PngSize { bigEndian(bytes, WidthOffset), bigEndian(bytes, HeightOffset) };
}

} // namespace Tollvane::Server
