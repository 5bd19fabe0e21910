#pragma once

#include <string>

// How the server writes amounts of money, the same on every page and export.
namespace Tollvane::Server::Money {

// "2.37" for 237 cents.
std::string dollars(int cents);
// An amount that may fall between cents (a median or mean): rounded to a
// tenth of a cent, with a third decimal only when it is needed ("2.365").
std::string dollars(double cents);

} // namespace Tollvane::Server::Money
