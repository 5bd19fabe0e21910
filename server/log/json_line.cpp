/*
 * Builds one JSON object on one line by appending "name":value pairs to m_fields, with a comma
 * before every pair but the first; appendTo or line wraps them in braces and a newline. Names and
 * text values go through appendEscaped, numbers are written unquoted.
 */
#include "server/log/json_line.h"

namespace Tollvane::Server {

namespace {
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char LastAscii = 0x7f;
constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr unsigned HexBase = 16;

void appendEscaped(std::string &out, std::string_view value)
{
    out += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < FirstPrintable || byte == LastAscii) {
            out += "\\u00";
            out += HexDigits[byte / HexBase];
            out += HexDigits[byte % HexBase];
        } else if (byte > LastAscii) {
            out += '?';
        } else {
            out += c;
        }
    }
    out += '"';
}
} // namespace

void JsonLine::name(std::string_view name)
{
    // An empty m_fields means this is the first field, which takes no comma.
    m_fields += m_fields.empty() ? "" : ",";
    appendEscaped(m_fields, name);
    m_fields += ':';
}

JsonLine &JsonLine::text(std::string_view name, std::string_view value)
{
    this->name(name);
    appendEscaped(m_fields, value);
    return *this;
}

JsonLine &JsonLine::number(std::string_view name, std::int64_t value)
{
    this->name(name);
    m_fields += std::to_string(value);
    return *this;
}

JsonLine &JsonLine::decimal(
    std::string_view name, std::int64_t whole, unsigned fraction, unsigned fractionDigits)
{
    this->name(name);
    m_fields += std::to_string(whole);
    if (fractionDigits > 0) {
        auto digits = std::to_string(fraction);
        // The fraction is left-padded with zeros to fractionDigits: whole 3, fraction 5,
        // fractionDigits 3 gives "005" and so "3.005".
        digits.insert(0, fractionDigits > digits.size() ? fractionDigits - digits.size() : 0, '0');
        m_fields += '.';
        m_fields += digits;
    }
    return *this;
}

void JsonLine::appendTo(std::string &out) const
{
    out += '{';
    out += m_fields;
    // The newline ends the line so each object is one line of the log.
    out += "}\n";
}

std::string JsonLine::line() const
{
    std::string out;
    appendTo(out);
    return out;
}

} // namespace Tollvane::Server
