#pragma once

#include <optional>
#include <string_view>

namespace Tollvane::Server {

// The width and height a PNG file's header gives.
struct PngSize
{
    unsigned width = 0;
    unsigned height = 0;

    // Nothing when bytes do not start like a PNG file.
    static std::optional<PngSize> read(std::string_view bytes);
};

} // namespace Tollvane::Server
