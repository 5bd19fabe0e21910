#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// One JSON object on one line, built field by field. Text values are
// escaped so that the line stays one valid object whatever they hold:
// control characters as \u escapes, bytes outside ASCII as "?".
class JsonLine
{
public:
    JsonLine &text(std::string_view name, std::string_view value);
    JsonLine &number(std::string_view name, std::int64_t value);
    // A number with a fixed count of decimals, written without printf's
    // floating point: whole units and a fraction of them.
    JsonLine &decimal(
        std::string_view name, std::int64_t whole, unsigned fraction, unsigned fractionDigits);
    // The object, closed and ended by a newline; appended to out.
    void appendTo(std::string &out) const;
    std::string line() const;

private:
    void name(std::string_view name);

    std::string m_fields;
};

} // namespace Tollvane::Server
