/*
 * Builds and parses the two query forms that pick a results view: a state code after the state
 * parameter, or a state code, a hyphen and three cent digits after the thanks parameter. stateView
 * and thanks write these forms. read accepts only a query that is exactly one such name=value
 * pair, passing it through valueOf, StateCodes and centsOf, and gives nothing for anything else.
 * asksForView checks only the prefix, so a caller can tell a malformed view query from a
 * submission.
 */
#include "server/pages/results_address.h"

#include "common/prices.h"
#include "server/pages/state_codes.h"

namespace Tollvane::Server {

namespace {
constexpr char Equals = '=';
constexpr char PriceSeparator = '-';
// Cents as written after the separator: always three digits ("237").
constexpr std::size_t CentsDigits = 3;
constexpr int DigitBase = 10;

// The value of query when it is exactly name=value; nothing otherwise.
std::optional<std::string_view> valueOf(std::string_view query, std::string_view name)
{
    // The size test comes first so that query[name.size()] is in range; "showx=CA" fails on the
    // '=' test and "show" alone fails on the size test.
    if (query.size() <= name.size() || !query.starts_with(name) || query[name.size()] != Equals) {
        return std::nullopt;
    }
    return query.substr(name.size() + 1);
}

std::optional<int> centsOf(std::string_view digits)
{
    if (digits.size() != CentsDigits) {
        return std::nullopt;
    }
    int cents = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        // Digits build up from left to right, so "237" gives 2, then 23, then 237. Any non-digit
        // rejects the whole string, and the total must also pass the price range check.
        cents = cents * DigitBase + (digit - '0');
    }
    if (!Prices::isValidCents(cents)) {
        return std::nullopt;
    }
    return cents;
}

std::optional<ResultsAddress::View> thanksView(std::string_view value)
{
    // The last hyphen splits the value, so "NY-237" gives the state code "NY" and the cent digits
    // "237".
    const auto separator = value.rfind(PriceSeparator);
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const auto state = StateCodes::stateOf(value.substr(0, separator));
    const auto cents = centsOf(value.substr(separator + 1));
    if (!state || !cents) {
        return std::nullopt;
    }
    return ResultsAddress::View { ResultsAddress::Kind::Thanks, *state, *cents };
}
} // namespace

std::string ResultsAddress::stateView(std::size_t stateIndex)
{
    return "?" + std::string(StateParameter) + Equals + std::string(StateCodes::of(stateIndex));
}

std::string ResultsAddress::thanks(std::size_t stateIndex, int cents)
{
    return "?" + std::string(ThanksParameter) + Equals + std::string(StateCodes::of(stateIndex))
        + PriceSeparator + std::to_string(cents);
}

bool ResultsAddress::asksForView(std::string_view query)
{
    return query.starts_with(std::string(StateParameter) + Equals)
        || query.starts_with(std::string(ThanksParameter) + Equals);
}

std::optional<ResultsAddress::View> ResultsAddress::read(std::string_view query)
{
    // A state query with an unknown code returns nothing at once; the thanks form is not tried for
    // it.
    if (const auto code = valueOf(query, StateParameter)) {
        if (const auto state = StateCodes::stateOf(*code)) {
            return View { Kind::State, *state, 0 };
        }
        return std::nullopt;
    }
    if (const auto value = valueOf(query, ThanksParameter)) {
        return thanksView(*value);
    }
    return std::nullopt;
}

} // namespace Tollvane::Server
