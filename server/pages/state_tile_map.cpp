/*
 * Builds the SVG tile map of the results and its legend. render walks the fixed Tiles grid and
 * asks tile for each square. tile looks up the square's list entry by name, takes that entry's
 * median from the snapshot and turns it into a colour class through band. It then writes a link to
 * the state's results view, or an unlinked image group when the name is not in the list, as for
 * DC. All tiles share the grid constants below, so changing TileSize or TileGap moves every tile,
 * label and the viewBox together.
 */
#include "server/pages/state_tile_map.h"

#include "common/prices.h"
#include "server/pages/results_address.h"
#include "server/pages/state_codes.h"
#include "server/text/html.h"
#include "server/text/money.h"

#include <array>

namespace Tollvane::Server {

namespace {
// One tile: the entry of StateList it stands for ("" for DC, which is not
// one) and its place in the grid.
struct Tile
{
    std::string_view state;
    int row = 0;
    int column = 0;
};

// Rows must stay within 0 to Rows - 1 and columns within 0 to Columns - 1, or the tile falls
// outside the viewBox. A name that stateIndex does not find becomes an unlinked tile labelled and
// named as DC, so a misspelt state would silently turn into a second DC.
constexpr std::array<Tile, 52> Tiles { {
    { "Alaska", 0, 0 },
    { "Maine", 0, 10 },
    { "Vermont", 1, 9 },
    { "New Hampshire", 1, 10 },
    { "Washington", 2, 0 },
    { "Idaho", 2, 1 },
    { "Montana", 2, 2 },
    { "North Dakota", 2, 3 },
    { "Minnesota", 2, 4 },
    { "Illinois", 2, 5 },
    { "Wisconsin", 2, 6 },
    { "Michigan", 2, 7 },
    { "New York", 2, 8 },
    { "Rhode Island", 2, 9 },
    { "Massachusetts", 2, 10 },
    { "Oregon", 3, 0 },
    { "Nevada", 3, 1 },
    { "Wyoming", 3, 2 },
    { "South Dakota", 3, 3 },
    { "Iowa", 3, 4 },
    { "Indiana", 3, 5 },
    { "Ohio", 3, 6 },
    { "Pennsylvania", 3, 7 },
    { "New Jersey", 3, 8 },
    { "Connecticut", 3, 9 },
    { "California", 4, 0 },
    { "Utah", 4, 1 },
    { "Colorado", 4, 2 },
    { "Nebraska", 4, 3 },
    { "Missouri", 4, 4 },
    { "Kentucky", 4, 5 },
    { "West Virginia", 4, 6 },
    { "Virginia", 4, 7 },
    { "Maryland", 4, 8 },
    { "Delaware", 4, 9 },
    { "Arizona", 5, 1 },
    { "New Mexico", 5, 2 },
    { "Kansas", 5, 3 },
    { "Arkansas", 5, 4 },
    { "Tennessee", 5, 5 },
    { "North Carolina", 5, 6 },
    { "South Carolina", 5, 7 },
    { "", 5, 8 },
    { "Oklahoma", 6, 3 },
    { "Louisiana", 6, 4 },
    { "Mississippi", 6, 5 },
    { "Alabama", 6, 6 },
    { "Georgia", 6, 7 },
    { "Hawaii", 7, 0 },
    { "Texas", 7, 3 },
    { "Florida", 7, 8 },
    // Beside the map, past a gap.
    { "NON-US", 7, 10 },
} };

constexpr std::string_view DcLabel = "DC";

constexpr int TileSize = 52;
constexpr int TileGap = 4;
constexpr int Columns = 11;
constexpr int Rows = 8;
constexpr int LabelBaseline = 22;
constexpr int PriceBaseline = 40;
constexpr int Corner = 4;
// NON-US's label is wider than a state's: smaller type.
constexpr std::size_t LongLabel = 3;

// Distance from one tile's edge to the next tile's same edge; with 52 and 4, column 3 starts at x
// = 168.
int pitch()
{
    return TileSize + TileGap;
}

// A median as a plain number beside whether there is one: GCC takes an
// optional's value for uninitialised where it cannot follow the check.
struct Median
{
    bool known = false;
    double cents = 0;
};

// Empty both when the tile names no list entry and when the entry has no median, so callers only
// need to check known.
Median medianOf(const std::optional<std::size_t> &index, const ResultsSnapshot &snapshot)
{
    if (!index) {
        return {};
    }
    const auto median = snapshot.states[*index].median();
    return median ? Median { true, *median } : Median {};
}

std::string tileClass(const Median &median)
{
    // The band-N and EmptyClass names are the same ones the legend's swatches use, so a tile and
    // its legend entry share a colour.
    return median.known ? "band-" + std::to_string(StateTileMap::band(median.cents))
                        : std::string(StateTileMap::EmptyClass);
}

std::string tile(
    const Tile &tile, const ResultsSnapshot &snapshot, std::optional<std::size_t> current)
{
    const auto index = stateIndex(tile.state);
    // A tile whose name is not in the list is shown as DC.
    const auto label = index ? StateCodes::of(*index) : DcLabel;
    const auto median = medianOf(index, snapshot);
    const auto x = std::to_string(tile.column * pitch());
    const auto y = tile.row * pitch();
    const auto name = index ? std::string(tile.state) : std::string("District of Columbia");
    const auto price = median.known ? "$" + Money::dollars(median.cents) : std::string();
    // The name screen readers and voice control use starts with what the
    // tile shows, its code and median, so that saying what one sees finds
    // the link; the full name follows.
    const auto shown = std::string(label) + (median.known ? " " + price : std::string());
    // Leaves out the full name when it equals the code, as for NON-US, so it is not said twice;
    // New York with a median reads as its code, its price, then ", New York, median price".
    const auto named = name == label ? std::string() : ", " + Html::escape(name);
    const auto description = Html::escape(shown) + named
        + (median.known
                ? std::string(", median price")
                : std::string(index ? ", no submissions yet" : ", not in the program's list"));
    std::string svg;
    const bool linked = index.has_value();
    if (linked) {
        // The tooltip is the link's parent's, so that it is not read as
        // part of the link's visible text.
        svg += "<g><title>" + description + "</title><a href=\"" + ResultsAddress::stateView(*index)
            + "\" aria-label=\"" + description + "\""
            + (index == current ? " aria-current=\"page\"" : "") + ">";
    } else {
        // Unlisted tiles get role img so assistive technology still reads their description
        // without offering a link.
        svg += "<g role=\"img\" aria-label=\"" + description + "\"><title>" + description
            + "</title>";
    }
    // The outline needs index as well as equality: with both empty, nullopt == nullopt is true,
    // and DC would otherwise be outlined on every page without a current state.
    svg += "<rect class=\"tile " + tileClass(median) + (index && index == current ? " current" : "")
        + "\" x=\"" + x + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(TileSize)
        + "\" height=\"" + std::to_string(TileSize) + "\" rx=\"" + std::to_string(Corner) + "\"/>";
    // The tile's horizontal centre; with text-anchor middle, both texts centre on it.
    const auto middle = std::to_string(tile.column * pitch() + TileSize / 2);
    // Labels longer than LongLabel characters get the smaller long type; among these labels that
    // is only "NON-US".
    svg += "<text class=\"tile-label" + std::string(label.size() > LongLabel ? " long" : "")
        + "\" x=\"" + middle + "\" y=\"" + std::to_string(y + LabelBaseline)
        + "\" text-anchor=\"middle\">" + std::string(label) + "</text>";
    if (median.known) {
        svg += "<text class=\"tile-price\" x=\"" + middle + "\" y=\""
            + std::to_string(y + PriceBaseline) + "\" text-anchor=\"middle\">" + price + "</text>";
    }
    // Closes the a as well as the g when linked, matching what was opened above.
    return svg + (linked ? "</a></g>\n" : "</g>\n");
}

std::string legend()
{
    // Integer division, so any remainder of the range goes to the last band, whose upper end is
    // printed as HighestCents itself. For 100 to 300 cents and five bands, Span is 40: "$1.00 to
    // under $1.40" up to "$2.60 to $3.00".
    constexpr int Span = (Prices::HighestCents - Prices::LowestCents) / StateTileMap::BandCount;
    std::string html = "<ul class=\"legend\">\n";
    for (int band = 0; band < StateTileMap::BandCount; ++band) {
        const int from = Prices::LowestCents + band * Span;
        const bool last = band + 1 == StateTileMap::BandCount;
        const auto to = last ? "$" + Money::dollars(Prices::HighestCents)
                             : "under $" + Money::dollars(from + Span);
        html += "<li><span class=\"swatch band-" + std::to_string(band) + "\"></span>$"
            + Money::dollars(from) + " to " + to + "</li>\n";
    }
    // The same class as a tile without a median.
    html += "<li><span class=\"swatch " + std::string(StateTileMap::EmptyClass)
        + "\"></span>No submissions</li>\n";
    return html + "</ul>\n";
}
} // namespace

int StateTileMap::band(double medianCents)
{
    constexpr double Range = Prices::HighestCents - Prices::LowestCents;
    // Multiplied before dividing, so that a band's lower edge falls exactly in it.
    const auto position = (medianCents - Prices::LowestCents) * BandCount / Range;
    // A median at exactly HighestCents gives position BandCount, and the clamp puts it in the last
    // band. Medians below LowestCents land in band 0.
    return std::clamp(static_cast<int>(position), 0, BandCount - 1);
}

std::string StateTileMap::render(
    const ResultsSnapshot &snapshot, std::optional<std::size_t> current)
{
    // The last column and row need no trailing gap: 11 × 56 − 4 = 612 wide and 8 × 56 − 4 = 444
    // high.
    const auto width = std::to_string(Columns * pitch() - TileGap);
    const auto height = std::to_string(Rows * pitch() - TileGap);
    std::string svg = "<svg class=\"map\" viewBox=\"0 0 " + width + " " + height
        + "\" role=\"group\" aria-label=\"Map of the states coloured by median price; each state "
          "links to its own page\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    for (const auto &each : Tiles) {
        svg += tile(each, snapshot, current);
    }
    // The legend is HTML, so it follows the closed svg rather than going inside it.
    return svg + "</svg>\n" + legend();
}

} // namespace Tollvane::Server
