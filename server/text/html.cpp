/*
 * Prepares text for HTML pages: escape() swaps the five special characters for entities, and
 * appendPrintable(), which printable() runs through, turns each byte outside printable ASCII into
 * "?".
 */
#include "server/text/html.h"

namespace Tollvane::Server::Html {

namespace {
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7f;
// The characters escape() replaces.
constexpr std::string_view Special = "&<>\"'";
} // namespace

std::string escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t done = 0;
    // Runs without a special character are copied whole.
    for (auto special = text.find_first_of(Special); special != std::string_view::npos;
         special = text.find_first_of(Special, done)) {
        // The run before the special character goes out unchanged; done then steps past that
        // character so the next search starts after it.
        escaped.append(text.substr(done, special - done));
        switch (text[special]) {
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
        // Only the apostrophe is left in Special by this point.
        default:
            escaped += "&#39;";
        }
        done = special + 1;
    }
    escaped.append(text.substr(done));
    return escaped;
}

std::string printable(std::string_view text)
{
    std::string shown;
    appendPrintable(shown, text);
    return shown;
}

void appendPrintable(std::string &out, std::string_view text)
{
    const auto start = out.size();
    out.append(text);
    for (auto i = start; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < FirstPrintable || byte >= Delete) {
            out[i] = '?';
        }
    }
}

} // namespace Tollvane::Server::Html
