#pragma once

#include <QString>
#include <optional>

// The price display's text and the whole cents it stands for. The text is
// written "#.00" (no leading zero, a period, two decimals) whatever the
// user's locale, and read back exactly, without floating point.
namespace PriceText {
QString fromCents(int cents);
// The cents a text in that format stands for; nothing for any other text.
std::optional<int> toCents(QStringView text);
} // namespace PriceText
