/*
 * Parses an HTTP Range header against a resource size into one of three results: the whole
 * resource, one inclusive byte span, or unsatisfiable. Only a single "bytes=" range is honoured.
 * Lists, other units and malformed text all fall back to the whole resource.
 */
#include "server/http/byte_range.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace Tollvane::Server {

namespace {
constexpr std::string_view BytesPrefix = "bytes=";

std::optional<std::uint64_t> rangeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text and trailing characters. from_chars itself rejects signs and values too
    // large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view rangeTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}
} // namespace

ByteRange ByteRange::parse(std::string_view header, std::uint64_t size)
{
    const ByteRange whole;
    const ByteRange unsatisfiable { Kind::Unsatisfiable };
    header = rangeTrimmed(header);
    if (!header.starts_with(BytesPrefix)) {
        return whole;
    }
    const auto wanted = rangeTrimmed(header.substr(BytesPrefix.size()));
    const auto dash = wanted.find('-');
    // A list such as "bytes=0-1,5-9" is answered with the whole resource.
    if (wanted.find(',') != std::string_view::npos || dash == std::string_view::npos) {
        return whole;
    }
    const auto firstText = wanted.substr(0, dash);
    const auto lastText = wanted.substr(dash + 1);
    if (firstText.empty()) {
        // The last N bytes.
        const auto suffix = rangeNumber(lastText);
        if (!suffix) {
            return whole;
        }
        // Example for 1000 bytes: "bytes=-500" gives 500 to 999, "bytes=-5000" gives 0 to 999, and
        // "bytes=-0" is unsatisfiable.
        if (*suffix == 0 || size == 0) {
            return unsatisfiable;
        }
        const auto length = std::min(*suffix, size);
        return { Kind::Part, size - length, size - 1 };
    }
    const auto first = rangeNumber(firstText);
    const auto last
        = lastText.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : rangeNumber(lastText);
    // A reversed span such as "bytes=5-2" is ignored.
    if (!first || !last || *last < *first) {
        return whole;
    }
    // A start at or past the end is unsatisfiable, so every range on an empty resource is too.
    if (*first >= size) {
        return unsatisfiable;
    }
    return { Kind::Part, *first, std::min(*last, size - 1) };
}

} // namespace Tollvane::Server
