/*
 * Parses query or form text in one pass: parse splits it at '&', requires a '=' in each part, and
 * decodes name and value through decode. The first problem stops parsing and sets error; fields
 * then holds only the parameters read before it, so callers must check error first.
 */
#include "server/http/query_parser.h"

namespace Tollvane::Server {

namespace {
constexpr int HexBase = 16;
constexpr int DecimalDigits = 10;
constexpr std::size_t EncodedByteLength = 3;

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + DecimalDigits;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + DecimalDigits;
    }
    return -1;
}
} // namespace

std::optional<std::string> QueryParser::decode(std::string_view encoded)
{
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%') {
            // With i at '%' and size n, i + 3 > n means fewer than two characters follow, as for a
            // trailing "%4".
            if (i + EncodedByteLength > encoded.size()) {
                return std::nullopt;
            }
            const int high = hexValue(encoded[i + 1]);
            const int low = hexValue(encoded[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // A decoded byte may be anything, '&' and '=' included, because splitting happened
            // before decoding.
            decoded.push_back(static_cast<char>(high * HexBase + low));
            i += EncodedByteLength - 1;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

QueryParser::Result QueryParser::parse(std::string_view text)
{
    Result result;
    // The length limit is checked before any other work, so an over-long text is refused whole.
    if (text.size() > MaxTextLength) {
        result.error
            = "The parameters are longer than " + std::to_string(MaxTextLength) + " characters.";
        return result;
    }
    std::size_t start = 0;
    // start may reach size(), so a trailing '&' yields one more, empty part. An empty text also
    // yields one empty part, and both are errors.
    while (start <= text.size()) {
        const auto end = std::min(text.find('&', start), text.size());
        const auto part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            result.error = "There is an empty parameter (two \"&\" in a row, or one at an end).";
            return result;
        }
        // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c"; an empty name or
        // value is allowed.
        const auto equals = part.find('=');
        if (equals == std::string_view::npos) {
            result.error = "A parameter has no \"=\" and no value.";
            return result;
        }
        auto name = decode(part.substr(0, equals));
        auto value = decode(part.substr(equals + 1));
        if (!name || !value) {
            result.error = "A parameter has a malformed %-encoding (\"%\" must be followed by two "
                           "hexadecimal digits).";
            return result;
        }
        // The check comes before the push, so MaxFields fields pass and the next one fails.
        if (result.fields.size() == MaxFields) {
            result.error = "There are too many parameters.";
            return result;
        }
        result.fields.push_back({ std::move(*name), std::move(*value) });
    }
    return result;
}

} // namespace Tollvane::Server
