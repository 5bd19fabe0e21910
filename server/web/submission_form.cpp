/*
 * Checks a submission's query text and turns it into a price in cents, a state index and, for a
 * posted form, a token, or into a message naming the first problem found. read() parses the fields
 * and hands them to pick(), which checks which parameters appear, how often, and how long each is.
 * After that the price and then the state are checked, in that order. Each message quotes what the
 * client sent through Html::printable.
 */
#include "server/web/submission_form.h"

#include "common/addresses.h"
#include "common/prices.h"
#include "common/states.h"
#include "server/http/query_parser.h"
#include "server/text/html.h"
#include "server/text/money.h"
#include "server/web/form_token.h"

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
    if (text.size() != PriceTextLength || !isDigit(text[0]) || text[1] != '.' || !isDigit(text[2])
        || !isDigit(text[3])) {
        return std::nullopt;
    }
    // "3.07" gives 3·100 + 0·10 + 7 = 307 cents. With one dollar digit the shape check alone
    // allows 0.00 to 9.99, and isValidCents narrows that to the accepted prices.
    const int cents
        = (text[0] - '0') * CentsPerDollar + (text[2] - '0') * DigitBase + (text[3] - '0');
    if (!Prices::isValidCents(cents)) {
        return std::nullopt;
    }
    return cents;
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::string_view SubmissionForm::state() const
{
    return StateList[m_stateIndex];
}

std::variant<SubmissionForm, std::string> SubmissionForm::read(std::string_view text, Source source)
{
    const auto parsed = QueryParser::parse(text);
    if (!parsed.error.empty()) {
        return parsed.error;
    }
    // A token is expected only in a posted form. From any other source a token parameter counts as
    // unknown.
    const bool withToken = source == Source::PostedForm;
    auto values = pick(parsed.fields, withToken);
    if (const auto *problem = std::get_if<std::string>(&values)) {
        return *problem;
    }
    const auto &[price, state, token] = std::get<Values>(values);
    const auto cents = parsePrice(*price);
    if (!cents) {
        return "The price " + inQuotes(Html::printable(*price)) + " is not a price from "
            + Money::dollars(Prices::LowestCents) + " to " + Money::dollars(Prices::HighestCents)
            + " written with two decimals, like 2.37.";
    }
    const auto index = Tollvane::stateIndex(*state);
    if (!index) {
        return "The state " + inQuotes(Html::printable(*state))
            + " is not one of the entries of the state list (spelled as in the list, like "
              "\"New York\" or \"NON-US\").";
    }
    SubmissionForm form;
    form.m_cents = *cents;
    form.m_stateIndex = *index;
    // Without a token the form holds an empty string.
    form.m_token = token ? *token : std::string();
    return form;
}

// Each expected parameter once, none other, none longer than it may be.
std::variant<SubmissionForm::Values, std::string> SubmissionForm::pick(
    const std::vector<QueryParser::Field> &fields, bool withToken)
{
    const std::array<std::string_view, ParameterCount> names { Addresses::PriceParameter,
        Addresses::StateParameter, Addresses::TokenParameter };
    const std::array<std::size_t, ParameterCount> maxLengths { MaxPriceLength, MaxStateLength,
        FormToken::MaxLength };
    // The token's name comes last in names, so leaving out the last slot excludes it when no token
    // is expected.
    const std::size_t expected = withToken ? ParameterCount : ParameterCount - 1;
    std::array<const std::string *, ParameterCount> values {};
    for (const auto &field : fields) {
        // A name not in the list gives the array size, 3, which is never below expected, so it is
        // refused as unknown.
        const auto index = static_cast<std::size_t>(
            std::find(names.begin(), names.end(), field.name) - names.begin());
        if (index >= expected) {
            return "Unknown parameter " + inQuotes(Html::printable(field.name))
                + ": only price and state"
                + (withToken ? std::string(" (and the form's token)") : std::string())
                + " are accepted.";
        }
        // Duplicates are caught while scanning, before any length is checked. Missing parameters
        // and lengths are then checked in the order price, state, token.
        if (values[index] != nullptr) {
            return "The parameter " + inQuotes(names[index]) + " is given more than once.";
        }
        values[index] = &field.value;
    }
    for (std::size_t i = 0; i < expected; ++i) {
        if (values[i] == nullptr) {
            return "The parameter " + inQuotes(names[i]) + " is missing.";
        }
        // Lengths are checked before any value is parsed, so an overlong value is refused before
        // the price or the state is read.
        if (values[i]->size() > maxLengths[i]) {
            return "The value of " + inQuotes(names[i]) + " is longer than "
                + std::to_string(maxLengths[i]) + " characters.";
        }
    }
    // values[2] is null when no token was expected; read() turns a null token into an empty
    // string.
    return Values { values[0], values[1], values[2] };
}

} // namespace Tollvane::Server
