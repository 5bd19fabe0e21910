#pragma once

#include <cstdint>
#include <string_view>

namespace Tollvane::Server {

// What a Range header asks of a body of a known size. Only one range of
// bytes is answered with a part; anything else (several ranges, another
// unit, a header that cannot be read) is answered with the whole body, as
// a server that ignores Range would.
struct ByteRange
{
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    // The first and last byte of a part, both included.
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    std::uint64_t length() const { return last - first + 1; }

    static ByteRange parse(std::string_view header, std::uint64_t size);
};

} // namespace Tollvane::Server
