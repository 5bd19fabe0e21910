/*
 * Helpers for putting arbitrary text into HTML. escape replaces the five markup characters with
 * entities. printable replaces every control byte and every byte of 0x7f or above with '?'.
 */
#include "server/html.h"

namespace Tollvane::Server::Html {

namespace {
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7f;
} // namespace

std::string escape(std::string_view text)
{
    std::string escaped;
    // Reserves only the input's size; each escape grows the string as needed.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            // A numeric reference, since it works both in text and in quoted attributes.
            escaped += "&#39;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string printable(std::string_view text)
{
    std::string shown(text);
    for (char &c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < FirstPrintable || byte >= Delete) {
            c = '?';
        }
    }
    return shown;
}

} // namespace Tollvane::Server::Html
