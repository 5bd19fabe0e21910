/*
 * Renders the results as HTML. There is a main page with the country summary, the tile map, the
 * state table, the weekly and per-state median charts, the price distribution and the newest
 * submissions, and there is a page for one state. Small helpers each return an HTML fragment built
 * from the snapshot, and SitePages::layout wraps every page's body. pieces puts the Cut marker at
 * the very start of the body, then splits the finished page there and drops the marker. As a
 * result, head ends just after the opening main tag and tail holds the rest; render joins the two
 * again.
 */
#include "server/pages/results_page.h"

#include "common/addresses.h"
#include "server/pages/results_address.h"
#include "server/pages/site_pages.h"
#include "server/pages/state_codes.h"
#include "server/pages/state_tile_map.h"
#include "server/pages/svg_charts.h"
#include "server/text/html.h"
#include "server/text/money.h"
#include "server/text/time_format.h"

#include <algorithm>

namespace Tollvane::Server {

namespace {
// Shown in place of any price or time that has no value, in cells, summaries and lists alike.
constexpr std::string_view Missing = "—";
constexpr std::string_view AllStates = "All";
// Where the page is cut in two: never in any text shown, as every "<" of
// text is escaped.
constexpr std::string_view Cut = "<!-- note -->";

// A chart and its caption (already HTML).
std::string figure(const std::string &chart, std::string_view caption)
{
    return "<figure class=\"chart-figure\">\n" + chart + "<figcaption class=\"note\">"
        + std::string(caption) + "</figcaption>\n</figure>\n";
}

std::string cell(std::string_view content)
{
    return "<td>" + std::string(content) + "</td>";
}

// Two overloads let optional figures in either int or double cents print as "$" plus dollars, or
// as the dash when absent.
std::string shownPrice(const std::optional<int> &cents)
{
    return cents ? "$" + Money::dollars(*cents) : std::string(Missing);
}

std::string shownPrice(const std::optional<double> &cents)
{
    return cents ? "$" + Money::dollars(*cents) : std::string(Missing);
}

std::string time(const std::optional<std::int64_t> &seconds)
{
    if (!seconds) {
        return std::string(Missing);
    }
    // Programs read the ISO form in the datetime attribute; people read the readable form between
    // the tags.
    return "<time datetime=\"" + TimeFormat::iso(*seconds) + "\">" + TimeFormat::readable(*seconds)
        + "</time>";
}

std::string figureCells(const PriceHistogram &prices, const std::optional<std::int64_t> &last)
{
    return cell(std::to_string(prices.total())) + cell(shownPrice(prices.median()))
        + cell(shownPrice(prices.mean())) + cell(shownPrice(prices.lowest()))
        + cell(shownPrice(prices.highest())) + cell(time(last));
}

std::string summary(
    std::string_view heading, const PriceHistogram &all, const std::optional<std::int64_t> &last)
{
    const std::pair<std::string_view, std::string> figures[] = {
        { "Submissions", std::to_string(all.total()) },
        { "Median", shownPrice(all.median()) },
        { "Mean", shownPrice(all.mean()) },
        { "Lowest", shownPrice(all.lowest()) },
        { "Highest", shownPrice(all.highest()) },
        { "Last", time(last) },
    };
    // The values are already HTML (prices, or a time element), so only the heading is escaped
    // here.
    std::string html = "<section class=\"card\">\n<h2>" + Html::escape(heading)
        + "</h2>\n<dl class=\"figures\">\n";
    for (const auto &[name, value] : figures) {
        html += "<div><dt>" + std::string(name) + "</dt><dd>" + value + "</dd></div>\n";
    }
    return html + "</dl>\n</section>\n";
}

std::string emptyStates(const ResultsSnapshot &snapshot)
{
    std::string names;
    for (std::size_t i = 0; i < StateList.size(); ++i) {
        if (snapshot.states[i].total() == 0) {
            // The separator goes only before the second and later names, giving "A, B, C".
            names += (names.empty() ? "" : ", ") + Html::escape(StateList[i]);
        }
    }
    if (names.empty()) {
        return {};
    }
    return "<p class=\"note\" id=\"no-submissions\">No submissions yet from: " + names + ".</p>\n";
}

// A row for each state with submissions; the others are named below it.
std::string stateTable(const ResultsSnapshot &snapshot, const PriceHistogram &all)
{
    // The table scrolls sideways on a narrow screen: a region that a
    // keyboard can focus and scroll.
    std::string html = "<h2>By state</h2>\n<div class=\"scroll\" tabindex=\"0\" role=\"region\" "
                       "aria-label=\"Figures by state\"><table>\n<thead><tr>"
                       "<th>State</th><th>Submissions</th><th>Median</th><th>Mean</th>"
                       "<th>Lowest</th><th>Highest</th><th>Last</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < StateList.size(); ++i) {
        const auto &prices = snapshot.states[i];
        // States without submissions get no row; emptyStates names them after the table instead.
        if (prices.total() == 0) {
            continue;
        }
        // The row id lets a link ending in that anchor highlight the row through the stylesheet's
        // tr:target rule. The state name links to the state's own view as a relative query.
        html += "<tr id=\"" + ResultsPage::anchor(StateList[i]) + "\">"
            + cell("<a href=\"" + ResultsAddress::stateView(i) + "\">" + Html::escape(StateList[i])
                + "</a>")
            + figureCells(prices, snapshot.lastTime[i]) + "</tr>\n";
    }
    // The footer row carries the whole-country figures passed in, with the id "all" for linking.
    html += "</tbody>\n<tfoot><tr id=\"all\">" + cell(AllStates)
        + figureCells(all, snapshot.countryLastTime()) + "</tr></tfoot>\n</table></div>\n";
    return html + emptyStates(snapshot);
}

std::string recentList(const ResultsSnapshot &snapshot)
{
    std::string html = "<h2>Newest submissions</h2>\n";
    if (snapshot.recent.empty()) {
        return html + "<p>None yet.</p>\n";
    }
    html += "<ol class=\"recent\">\n";
    for (const auto &entry : snapshot.recent) {
        // entry.stateIndex indexes StateList directly, so each recent entry must hold an index
        // inside it.
        html += "<li>$" + Money::dollars(entry.cents) + " in "
            + Html::escape(StateList[entry.stateIndex]) + ", " + time(entry.time) + "</li>\n";
    }
    return html + "</ol>\n";
}

std::string weeklyFigure(const ResultsSnapshot &snapshot, std::optional<std::size_t> stateIndex)
{
    // The chart and its text table are built from the same weekly data and stateIndex; the main
    // page passes no state.
    return "<h2>Median price week by week</h2>\n"
        + figure(SvgCharts::weeklyMedians(snapshot.weekly, stateIndex),
            "Weeks run from Monday 00:00 UTC; a week without submissions is a gap in its line. "
            "<details><summary>The medians in a table</summary>\n"
                + SvgCharts::weeklyMediansText(snapshot.weekly, stateIndex) + "</details>");
}

std::string stateName(std::size_t stateIndex)
{
    // NonUsIndex gets its own wording instead of a StateList entry.
    return stateIndex == StateCodes::NonUsIndex ? std::string("outside the US")
                                                : std::string(StateList[stateIndex]);
}
} // namespace

std::string ResultsPage::anchor(std::string_view state)
{
    std::string id = "state-";
    for (const char c : state) {
        // Only spaces are replaced, so "New York" becomes "state-New-York"; every other character
        // is kept as it is.
        id.push_back(c == ' ' ? '-' : c);
    }
    return id;
}

std::string ResultsPage::render(const ResultsSnapshot &snapshot)
{
    auto [head, tail] = pieces(snapshot);
    return head + tail;
}

ResultsPage::Pieces ResultsPage::pieces(const ResultsSnapshot &snapshot)
{
    // The country totals are computed once and shared by the summary, the table's footer and the
    // distribution chart.
    const auto all = snapshot.country();
    std::string body = std::string(Cut) + summary("Whole country", all, snapshot.countryLastTime());
    body += "<h2>Median price on the map</h2>\n" + StateTileMap::render(snapshot);
    body += stateTable(snapshot, all);
    body += weeklyFigure(snapshot, std::nullopt);
    body += "<h2>Median price per state</h2>\n"
        + figure(
            SvgCharts::medianByState(snapshot), "The same medians as the table's Median column.");
    body += "<h2>All prices</h2>\n"
        + figure(SvgCharts::distribution(all),
            "<details><summary>The counts in words</summary>\n" + SvgCharts::distributionText(all)
                + "</details>");
    body += recentList(snapshot);
    const auto page = SitePages::layout("Gas prices by state", body,
        "The gas prices Tollvane's users submitted: count, median, mean, lowest and highest "
        "price for every state and the whole country, on a map and in charts.");
    // find returns the first occurrence, which is the marker placed at the body's start, since
    // escaped text cannot contain it. The marker itself is dropped from both pieces.
    const auto cut = page.find(Cut);
    return { page.substr(0, cut), page.substr(cut + Cut.size()) };
}

std::string ResultsPage::renderState(const ResultsSnapshot &snapshot, std::size_t stateIndex)
{
    const auto name = stateName(stateIndex);
    // at() throws std::out_of_range for an index past the states, before anything is built.
    const auto &prices = snapshot.states.at(stateIndex);
    std::string body
        = "<p><a href=\"" + std::string(Addresses::ServerProgram) + "\">All states</a></p>\n";
    // The heading is capitalised on the non-US page, while the lower-case name fits mid-sentence
    // in the title: "Gas prices in Ohio" but "Gas prices outside the US".
    body += summary(stateIndex == StateCodes::NonUsIndex ? "Outside the US" : name, prices,
        snapshot.lastTime[stateIndex]);
    body += weeklyFigure(snapshot, stateIndex);
    body += "<h2>Other states</h2>\n" + StateTileMap::render(snapshot, stateIndex);
    return SitePages::layout(
        "Gas prices " + std::string(stateIndex == StateCodes::NonUsIndex ? "" : "in ") + name, body,
        "The gas prices Tollvane's users submitted "
            + std::string(stateIndex == StateCodes::NonUsIndex ? "" : "in ") + name
            + ": count, median, mean, lowest and highest price, and the median week by "
              "week beside the whole country's.");
}

} // namespace Tollvane::Server
