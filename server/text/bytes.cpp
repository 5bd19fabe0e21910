/*
 * Writes a byte count for people: below 1000 as a whole number with "byte" or "bytes", otherwise
 * divided by 1000 until it is under 1000 or reaches TB, with one decimal.
 */
#include "server/text/bytes.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace Tollvane::Server::Bytes {

namespace {
constexpr double Step = 1000.0;
constexpr std::array<std::string_view, 4> Units { "KB", "MB", "GB", "TB" };
constexpr std::size_t TextBytes = 32;
} // namespace

std::string shown(std::uint64_t bytes)
{
    if (bytes < static_cast<std::uint64_t>(Step)) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    auto value = static_cast<double>(bytes) / Step;
    std::size_t unit = 0;
    // Units stop at TB, so larger sizes stay in TB; 2,500,000 bytes becomes 2500 KB-steps, then
    // 2.5 with unit 1, "2.5 MB".
    while (value >= Step && unit + 1 < Units.size()) {
        value /= Step;
        ++unit;
    }
    std::array<char, TextBytes> text {};
    std::snprintf(text.data(), text.size(), "%.1f %.*s", value,
        static_cast<int>(Units[unit].size()), Units[unit].data());
    return text.data();
}

} // namespace Tollvane::Server::Bytes
