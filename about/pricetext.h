#pragma once

#include <QString>

// The price display's text for a price in whole cents: "#.00" (no leading
// zero, a period, two decimals) whatever the user's locale, made without
// floating point.
namespace PriceText {
QString fromCents(int cents);
} // namespace PriceText
