/*
 * Formats cents as dollars with two decimals, or, for an amount between cents, rounded to tenths
 * of a cent, with the third decimal written only when that tenth is not zero.
 */
#include "server/text/money.h"

#include <cmath>
#include <cstdio>

namespace Tollvane::Server::Money {

namespace {
constexpr int CentsPerDollar = 100;
constexpr int TenthsPerCent = 10;
constexpr int TenthsPerDollar = CentsPerDollar * TenthsPerCent;
} // namespace

std::string dollars(int cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / CentsPerDollar, cents % CentsPerDollar);
    return text;
}

std::string dollars(double cents)
{
    const auto tenths = static_cast<long>(std::lround(cents * TenthsPerCent));
    char text[32];
    // 236.5 cents gives 2365 tenths and "2.365"; 237.0 gives 2370, a whole cent, which goes
    // through dollars(int) as "2.37".
    if (tenths % TenthsPerCent == 0) {
        return dollars(static_cast<int>(tenths / TenthsPerCent));
    }
    std::snprintf(
        text, sizeof text, "%ld.%03ld", tenths / TenthsPerDollar, tenths % TenthsPerDollar);
    return text;
}

} // namespace Tollvane::Server::Money
