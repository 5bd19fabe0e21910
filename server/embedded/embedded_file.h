#pragma once

#include <span>
#include <string_view>

namespace Tollvane::Server {

// A file built into the server: its name, the start of its SHA-256 in
// hexadecimal (which goes into its address, so that it can be cached for
// good) and its bytes.
struct EmbeddedFile
{
    std::string_view name;
    std::string_view hash;
    std::span<const unsigned char> bytes;

    std::string_view text() const
    {
        return { reinterpret_cast<const char *>(bytes.data()), bytes.size() };
    }
};

} // namespace Tollvane::Server
