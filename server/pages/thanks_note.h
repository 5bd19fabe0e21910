#pragma once

#include "server/results/price_histogram.h"

#include <cstddef>
#include <string>

namespace Tollvane::Server {

// What the page after a stored submission says first: where the price
// stands against its state's median and the country's, in one sentence.
class ThanksNote
{
public:
    // The sentence, as plain text ("$2.37 is 8¢ above New York's median of
    // $2.29, and 12¢ above the country's median of $2.25."). state and
    // country hold the submission itself.
    static std::string sentence(std::size_t stateIndex, int cents, const PriceHistogram &state,
        const PriceHistogram &country);
    // The sentence in the section that opens the page (HTML).
    static std::string render(std::size_t stateIndex, int cents, const PriceHistogram &state,
        const PriceHistogram &country);
};

} // namespace Tollvane::Server
