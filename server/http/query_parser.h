#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tollvane::Server {

// Splits "name=value&name=value" (a URL query or a posted form) into decoded
// fields, strictly: "+" is a space, "%XX" needs two hexadecimal digits, and
// nothing is guessed.
class QueryParser
{
public:
    struct Field
    {
        std::string name;
        std::string value;
    };
    struct Result
    {
        std::vector<Field> fields;
        // Empty when the text was read; otherwise what was wrong, in words.
        std::string error;
    };

    static constexpr std::size_t MaxTextLength = 1024;
    static constexpr std::size_t MaxFields = 8;

    static Result parse(std::string_view text);
    // The decoded text, or nothing for a malformed percent-encoding.
    static std::optional<std::string> decode(std::string_view encoded);
};

} // namespace Tollvane::Server
