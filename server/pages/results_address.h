#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// The queries of the results address that pick a view of the figures
// rather than a submission: "show=CA" (one state's page) and
// "thanks=NY-237" (the page after a stored submission of $2.37 in New
// York). Read strictly: anything else is no view.
class ResultsAddress
{
public:
    enum class Kind { State, Thanks };
    struct View
    {
        Kind kind = Kind::State;
        std::size_t stateIndex = 0;
        // For Thanks only.
        int cents = 0;
    };

    static constexpr std::string_view StateParameter = "show";
    static constexpr std::string_view ThanksParameter = "thanks";
    // Where a thank-you view opens.
    static constexpr std::string_view ThanksAnchor = "thanks";

    // "?show=CA", relative to the results address.
    static std::string stateView(std::size_t stateIndex);
    // "?thanks=NY-237".
    static std::string thanks(std::size_t stateIndex, int cents);
    // Whether query (after "?") is meant for a view, well formed or not.
    static bool asksForView(std::string_view query);
    static std::optional<View> read(std::string_view query);
};

} // namespace Tollvane::Server
