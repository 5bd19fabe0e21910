/*
 * Builds the first thing shown after a stored submission: one sentence placing the price against
 * its state's median and the country's, set in an HTML section with links to the state's
 * week-by-week view and its table row. sentence picks one of three forms by how many submissions
 * the histograms hold, and both histograms already include this submission. The helpers in the
 * unnamed namespace format the distance from a median and name the state, with the outside-the-US
 * index named in words.
 */
#include "server/pages/thanks_note.h"

#include "common/states.h"
#include "server/pages/results_address.h"
#include "server/pages/results_page.h"
#include "server/pages/state_codes.h"
#include "server/text/html.h"
#include "server/text/money.h"

#include <cmath>
#include <cstdio>

namespace Tollvane::Server {

namespace {
constexpr std::string_view Cent = "¢";
constexpr double CentsPerDollar = 100;

// "8¢", "7.5¢" for a difference from a median between two prices, and
// "$1.20" from a dollar on.
std::string centsApart(double difference)
{
    const double apart = std::fabs(difference);
    // A distance of 100 cents or more is written in dollars through Money::dollars instead of in
    // cents.
    if (apart >= CentsPerDollar) {
        return "$" + Money::dollars(apart);
    }
    char text[16];
    // Whole distances print with no decimals and others with one, so 8 gives "8¢" and 7.5 gives
    // "7.5¢"; one place covers a median halfway between two whole-cent prices.
    std::snprintf(text, sizeof text, apart == std::floor(apart) ? "%.0f" : "%.1f", apart);
    return text + std::string(Cent);
}

// "8¢ above NAME of $2.29", "exactly NAME" or "8¢ below NAME of $2.29".
std::string standing(int cents, double median, std::string_view medianName)
{
    const double difference = cents - median;
    // A price equal to the median gets neither a distance nor the median's dollar figure.
    if (difference == 0) {
        return "exactly " + std::string(medianName);
    }
    return centsApart(difference) + (difference > 0 ? " above " : " below ")
        + std::string(medianName) + " of $" + Money::dollars(median);
}

std::string stateMedianName(std::size_t stateIndex)
{
    if (stateIndex == StateCodes::NonUsIndex) {
        return "the outside-the-US median";
    }
    return std::string(StateList[stateIndex]) + "'s median";
}

std::string firstFrom(std::size_t stateIndex)
{
    if (stateIndex == StateCodes::NonUsIndex) {
        return "the first price from outside the US";
    }
    return "the first price from " + std::string(StateList[stateIndex]);
}
} // namespace

std::string ThanksNote::sentence(
    std::size_t stateIndex, int cents, const PriceHistogram &state, const PriceHistogram &country)
{
    const auto price = "$" + Money::dollars(cents);
    // This comes first because, with only this price in the country, there is no other price to
    // compare with.
    if (country.total() <= 1) {
        return price + " is the first price anyone submitted.";
    }
    // With two or more submissions in country, the median is taken as present without a check.
    const auto againstCountry = standing(cents, *country.median(), "the country's median");
    if (state.total() <= 1) {
        return price + " is " + firstFrom(stateIndex) + ", and " + againstCountry + ".";
    }
    return price + " is " + standing(cents, *state.median(), stateMedianName(stateIndex)) + ", and "
        + againstCountry + ".";
}

std::string ThanksNote::render(
    std::size_t stateIndex, int cents, const PriceHistogram &state, const PriceHistogram &country)
{
    // The sentence is plain text, so it is escaped before it goes into the paragraph. The link
    // text shows "NON-US" for the outside-the-US index and the state's name otherwise.
    return "<section class=\"card thanks\" id=\"" + std::string(ResultsAddress::ThanksAnchor)
        + "\">\n<h2>Thank you, your price is in</h2>\n<p class=\"standing\">"
        + Html::escape(sentence(stateIndex, cents, state, country)) + "</p>\n<p><a href=\""
        + ResultsAddress::stateView(stateIndex) + "\">Week by week in "
        + Html::escape(stateIndex == StateCodes::NonUsIndex ? std::string("NON-US")
                                                            : std::string(StateList[stateIndex]))
        + "</a> · <a href=\"#" + ResultsPage::anchor(StateList[stateIndex])
        + "\">Its row in the table</a></p>\n</section>\n";
}

} // namespace Tollvane::Server
