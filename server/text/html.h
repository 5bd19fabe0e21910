#pragma once

#include <string>
#include <string_view>

// Text put into HTML pages.
namespace Tollvane::Server::Html {

// Escapes &, <, >, " and ' for element content and quoted attributes.
std::string escape(std::string_view text);
// The text with control characters and bytes outside ASCII shown as "?",
// for quoting what a client sent back to it.
std::string printable(std::string_view text);
// Appends printable(text) to out.
void appendPrintable(std::string &out, std::string_view text);

} // namespace Tollvane::Server::Html
