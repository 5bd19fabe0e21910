#pragma once

#include <string_view>

// The paths on the maker's web server that the program opens. An address is
// the web server root followed by one of these.
namespace Tollvane::Addresses {
// The submission (with "?price=P&state=S") and, without a query, the results.
inline constexpr std::string_view ServerProgram = "/cgi-bin/vexo/vexo.exe";
// The maker's website page.
inline constexpr std::string_view Website = "/redir/vexo.htm";
// The names of the submission's two query parameters, in the order sent.
inline constexpr std::string_view PriceParameter = "price";
inline constexpr std::string_view StateParameter = "state";
// The anti-forgery token that the server's confirmation form posts beside them.
inline constexpr std::string_view TokenParameter = "token";
} // namespace Tollvane::Addresses
