/*
 * Turns a query string or posted body into a checked price and state, plus a token for posted
 * forms, or else into a one-line message saying what is wrong. read() parses the fields and
 * matches each one to one of three known names. It refuses unknown, repeated or missing names,
 * checks lengths before content, then parses the price and looks the state up in StateList. The
 * form keeps the state as a position in StateList, which state() turns back into text.
 */
#include "server/submission_form.h"

#include "common/addresses.h"
#include "common/prices.h"
#include "common/states.h"
#include "server/form_token.h"
#include "server/html.h"
#include "server/money.h"
#include "server/query_parser.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Tollvane::Server {

namespace {
constexpr std::size_t PriceTextLength = 4; // "D.DD"
constexpr int CentsPerDollar = 100;
constexpr int DigitBase = 10;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Cents for "D.DD" within the price range, or nothing.
std::optional<int> parsePrice(std::string_view text)
{
    // The text needs exactly one digit, a point and two digits: 2.37 passes, while 12.00 and 2.5
    // fail on length.
    if (text.size() != PriceTextLength || !isDigit(text[0]) || text[1] != '.' || !isDigit(text[2])
        || !isDigit(text[3])) {
        return std::nullopt;
    }
    // For example, 2.37 gives 2*100 + 3*10 + 7 = 237 cents.
    const int cents
        = (text[0] - '0') * CentsPerDollar + (text[2] - '0') * DigitBase + (text[3] - '0');
    if (!Prices::isValidCents(cents)) {
        return std::nullopt;
    }
    return cents;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string limitLength(std::string_view name, std::size_t length)
{
    return "The value of " + quoted(name) + " is longer than " + std::to_string(length)
        + " characters.";
}
} // namespace

std::string_view SubmissionForm::state() const
{
    // read() sets m_stateIndex to the position of the matching StateList entry.
    return StateList[m_stateIndex];
}

std::variant<SubmissionForm, std::string> SubmissionForm::read(std::string_view text, Source source)
{
    const auto parsed = QueryParser::parse(text);
    if (!parsed.error.empty()) {
        return parsed.error;
    }
    // Only a posted form may carry the token, and it must. In a query string the token's name
    // counts as unknown.
    const bool withToken = source == Source::PostedForm;
    std::array<const std::string *, 3> values {}; // price, state, token
    const std::array<std::string_view, 3> names { Addresses::PriceParameter,
        Addresses::StateParameter, TokenParameter };
    for (const auto &field : parsed.fields) {
        const auto found = std::find(names.begin(), names.end(), field.name);
        // When the name is not found, index equals the size of names. It is used only after that
        // case has returned.
        const auto index = static_cast<std::size_t>(found - names.begin());
        if (found == names.end() || (index == 2 && !withToken)) {
            return "Unknown parameter " + quoted(Html::printable(field.name))
                + ": only price and state"
                + (withToken ? std::string(" (and the form's token)") : std::string())
                + " are accepted.";
        }
        // The first value is kept by pointer into parsed.fields, which lives until read() returns.
        if (values[index] != nullptr) {
            return "The parameter " + quoted(names[index]) + " is given more than once.";
        }
        values[index] = &field.value;
    }
    // Missing names are checked only after every field has passed, so an unknown or repeated
    // parameter is reported first.
    for (std::size_t i = 0; i < (withToken ? 3U : 2U); ++i) {
        if (values[i] == nullptr) {
            return "The parameter " + quoted(names[i]) + " is missing.";
        }
    }
    const auto &price = *values[0];
    const auto &state = *values[1];
    // Length is checked before content, so an overlong value is reported as too long rather than
    // as a bad price or state.
    if (price.size() > MaxPriceLength) {
        return limitLength(names[0], MaxPriceLength);
    }
    if (state.size() > MaxStateLength) {
        return limitLength(names[1], MaxStateLength);
    }
    if (withToken && values[2]->size() > FormToken::MaxLength) {
        return limitLength(names[2], FormToken::MaxLength);
    }
    SubmissionForm form;
    const auto cents = parsePrice(price);
    if (!cents) {
        // Html::printable is applied whenever the caller's text is echoed back in a message.
        return "The price " + quoted(Html::printable(price)) + " is not a price from "
            + Money::dollars(Prices::LowestCents) + " to " + Money::dollars(Prices::HighestCents)
            + " written with two decimals, like 2.37.";
    }
    const auto found = std::find(StateList.begin(), StateList.end(), state);
    if (found == StateList.end()) {
        return "The state " + quoted(Html::printable(state))
            + " is not one of the entries of the state list (spelled as in the list, like "
              "\"New York\" or \"NON-US\").";
    }
    form.m_cents = *cents;
    form.m_stateIndex = static_cast<std::size_t>(found - StateList.begin());
    if (withToken) {
        // The token is only stored here; apart from its length, nothing in read() checks it.
        form.m_token = *values[2];
    }
    return form;
}

} // namespace Tollvane::Server
