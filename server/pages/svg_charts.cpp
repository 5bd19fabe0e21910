/*
 * Draws the results' charts as inline SVG strings, each with an HTML text equivalent.
 * medianByState gives horizontal bars of each state's median, distribution gives submission counts
 * in ten-cent bands, and weeklyMedians gives lines for the whole country and optionally one state.
 * Small helpers write elements with coordinates formatted to one decimal, while scale and
 * priceAxis map cents onto an axis from Prices' lowest to highest price. bandCounts feeds both
 * distribution and distributionText, and weeklySeries feeds both weeklyMedians and
 * weeklyMediansText, so each chart and its text are built from the same numbers. Only the weekly
 * chart fits its price scale to the data, through weeklyScale and tickStep.
 */
#include "server/pages/svg_charts.h"

#include "common/prices.h"
#include "server/text/html.h"
#include "server/text/money.h"
#include "server/text/time_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace Tollvane::Server {

namespace {
// Narrow enough that the charts stay legible when scaled to a phone.
constexpr int Width = 400;
constexpr int LabelWidth = 110;
constexpr int ValueWidth = 56;
constexpr int RowHeight = 18;
constexpr int BarHeight = 12;
constexpr int Margin = 10;
constexpr int AxisHeight = 22;
constexpr int TextBaseline = 10;
constexpr int BandCents = 10;
constexpr int HistogramHeight = 160;
constexpr int AxisLabelStepCents = 50;
// Room between a bar and its texts, and between neighbouring bars.
constexpr int TextGap = 4;
constexpr int LabelGap = 6;
constexpr int BarGap = 2;
// Axis labels sit this far above the bottom of the axis band.
constexpr int AxisLabelLift = 6;
// Nudges a row's text to the middle of its bar.
constexpr int RowTextDrop = 1;

std::string number(double value)
{
    // snprintf cuts the text to the buffer rather than writing past it; one decimal keeps the
    // markup short.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string open(int height, std::string_view label)
{
    // The label is escaped because it goes into an attribute.
    return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(Width) + " "
        + std::to_string(height) + "\" role=\"img\" aria-label=\"" + Html::escape(label)
        + "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
}

std::string text(double x, double y, std::string_view anchor, std::string_view cssClass,
    std::string_view content)
{
    // An empty cssClass writes no class attribute at all.
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\""
        + std::string(anchor) + "\""
        + (cssClass.empty() ? "" : " class=\"" + std::string(cssClass) + "\"") + ">"
        + Html::escape(content) + "</text>\n";
}

std::string rect(double x, double y, double width, double height)
{
    return "<rect class=\"bar\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\""
        + number(width) + "\" height=\"" + number(height) + "\"/>\n";
}

std::string line(double x1, double y1, double x2, double y2)
{
    return "<line class=\"axis\" x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\""
        + number(x2) + "\" y2=\"" + number(y2) + "\"/>\n";
}

// Position of a price along a scale from the lowest to the highest price.
double scale(double cents, double from, double length)
{
    constexpr double Range = Prices::HighestCents - Prices::LowestCents;
    // Linear: a price halfway between the lowest and the highest lands at from + length / 2, and
    // prices outside that range fall outside the line.
    return from + (cents - Prices::LowestCents) / Range * length;
}

std::string priceAxis(double from, double length, double y)
{
    std::string svg = line(from, y, from + length, y);
    // Labels every AxisLabelStepCents from the lowest price; a highest price that is not on that
    // step gets no label of its own.
    for (int cents = Prices::LowestCents; cents <= Prices::HighestCents;
         cents += AxisLabelStepCents) {
        svg += text(scale(cents, from, length), y + AxisHeight - AxisLabelLift, "middle", "value",
            "$" + Money::dollars(cents));
    }
    return svg;
}
// Integer division; bandCounts folds any remainder and the highest price into the last band.
constexpr int Bands = (Prices::HighestCents - Prices::LowestCents) / BandCents;

// The weekly chart: its plot, the price labels left of it and the legend
// above it.
constexpr int WeeklyPlotHeight = 150;
constexpr int WeeklyPriceLabels = 48;
constexpr int WeeklyLegendHeight = 22;
constexpr int LegendSwatch = 18;
constexpr int LegendSpacing = 150;
constexpr double DotRadius = 2.5;
// The price scale spans the medians shown, widened to whole steps of
// ScaleRoundCents and to at least MinimumSpanCents.
constexpr int ScaleRoundCents = 10;
constexpr int MinimumSpanCents = 20;
constexpr int MostPriceTicks = 4;
// Tried smallest first; tickStep takes the first one that gives at most MostPriceTicks steps
// across the span.
constexpr std::array<int, 5> TickSteps { 5, 10, 20, 25, 50 };
constexpr std::string_view WholeCountry = "Whole country";

// One line of the weekly chart.
struct WeeklySeries
{
    std::string name;
    std::string cssClass;
    std::vector<std::optional<double>> medians;
};

std::vector<WeeklySeries> weeklySeries(
    const WeeklyPrices &weekly, std::optional<std::size_t> stateIndex)
{
    std::vector<WeeklySeries> series;
    // The state comes first so the legend and the table list it before the country; weeklyMedians
    // draws the series in reverse so the state's line lies on top.
    if (stateIndex) {
        series.push_back(
            { std::string(StateList[*stateIndex]), "state", weekly.medians(stateIndex) });
    }
    series.push_back({ std::string(WholeCountry), "country", weekly.medians(std::nullopt) });
    return series;
}

// The prices at the bottom and top of the weekly chart.
std::pair<int, int> weeklyScale(const std::vector<WeeklySeries> &series)
{
    // Starts inverted so that the first median sets both ends. With no medians at all, the scale
    // ends up as the MinimumSpanCents just below HighestCents.
    double lowest = Prices::HighestCents;
    double highest = Prices::LowestCents;
    for (const auto &each : series) {
        for (const auto &median : each.medians) {
            if (median) {
                lowest = std::min(lowest, *median);
                highest = std::max(highest, *median);
            }
        }
    }
    // Medians from 212.3 to 218 give bottom 210 and top 220. That span of 10 is under 20, so top
    // becomes 230. If top passes HighestCents, the window slides down with its span intact, and
    // bottom is then held at LowestCents.
    int bottom = static_cast<int>(std::floor(lowest / ScaleRoundCents)) * ScaleRoundCents;
    int top = static_cast<int>(std::ceil(highest / ScaleRoundCents)) * ScaleRoundCents;
    if (top - bottom < MinimumSpanCents) {
        top = bottom + MinimumSpanCents;
    }
    if (top > Prices::HighestCents) {
        bottom -= top - Prices::HighestCents;
        top = Prices::HighestCents;
    }
    return { std::max(bottom, Prices::LowestCents), top };
}

// A span of 20 gives 20 / 5 = 4, so step 5. A span of 60 gives 12, then 6, then 3, so step 20. If
// no step fits, the result is 50.
int tickStep(int span)
{
    for (const int step : TickSteps) {
        if (span / step <= MostPriceTicks) {
            return step;
        }
    }
    return TickSteps.back();
}

std::string day(std::int64_t week)
{
    // Keeps only the date part of the ISO text.
    return TimeFormat::iso(week).substr(0, std::string_view("YYYY-MM-DD").size());
}

// The series' line as a path, broken where a week has no median, and a dot
// on every week that has one (so that a week between two gaps shows).
std::string weeklyLine(const WeeklySeries &series, const std::vector<double> &xs,
    const std::function<double(double)> &yOf)
{
    std::string path;
    std::string dots;
    // Cleared at each gap so the next median starts a new subpath with M rather than joining
    // across the gap with L.
    bool drawing = false;
    // Each series' medians must hold an entry for every week in xs, since they are indexed by the
    // same i.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (!series.medians[i]) {
            drawing = false;
            continue;
        }
        const double y = yOf(*series.medians[i]);
        path += (drawing ? " L" : " M") + number(xs[i]) + " " + number(y);
        drawing = true;
        dots += "<circle class=\"dot " + series.cssClass + "\" cx=\"" + number(xs[i]) + "\" cy=\""
            + number(y) + "\" r=\"" + number(DotRadius) + "\"/>\n";
    }
    // A series without any median draws nothing, not even an empty path.
    if (path.empty()) {
        return {};
    }
    // substr(1) drops the leading space of the first " M".
    return "<path class=\"line " + series.cssClass + "\" d=\"" + path.substr(1) + "\"/>\n" + dots;
}

// How many submissions fall into each band of BandCents (the last band
// takes the highest price too).
std::array<std::uint64_t, Bands> bandCounts(const PriceHistogram &all)
{
    std::array<std::uint64_t, Bands> counts {};
    for (int cents = Prices::LowestCents; cents <= Prices::HighestCents;
         cents += Prices::StepCents) {
        // Steps through every price. The min folds the highest price, which would otherwise start
        // a band of its own, into the last band; with 100 to 300 cents, 300 gives 200 / 10 = 20,
        // which becomes 19.
        const int band = std::min((cents - Prices::LowestCents) / BandCents, Bands - 1);
        counts[static_cast<std::size_t>(band)] += all.countAt(cents);
    }
    return counts;
}
} // namespace

std::string SvgCharts::medianByState(const ResultsSnapshot &snapshot)
{
    // States without submissions get no row, so the chart's height grows only with states that
    // have them.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < snapshot.states.size(); ++i) {
        if (snapshot.states[i].total() > 0) {
            shown.push_back(i);
        }
    }
    // At least one row high, to leave room for the "No submissions yet" line.
    const int height = Margin * 2 + AxisHeight
        + static_cast<int>(std::max<std::size_t>(shown.size(), 1)) * RowHeight;
    std::string svg = open(height, "Median price per state");
    const double barFrom = LabelWidth;
    const double barLength = Width - LabelWidth - ValueWidth - Margin;
    if (shown.empty()) {
        svg += text(Width / 2.0, Margin + TextBaseline, "middle", "value", "No submissions yet");
    }
    double y = Margin;
    for (const auto index : shown) {
        const double median = *snapshot.states[index].median();
        // Even the lowest price gets a visible sliver of a bar.
        const double end = std::max(scale(median, barFrom, barLength), barFrom + BarGap);
        svg += text(
            barFrom - LabelGap, y + TextBaseline + RowTextDrop, "end", "", StateList[index]);
        svg += rect(barFrom, y + (RowHeight - BarHeight) / 2.0, end - barFrom, BarHeight);
        svg += text(end + TextGap, y + TextBaseline + RowTextDrop, "start", "value",
            "$" + Money::dollars(median));
        y += RowHeight;
    }
    // Moves past the message row so the axis sits below it, as the height allowed for.
    if (shown.empty()) {
        y += RowHeight;
    }
    svg += priceAxis(barFrom, barLength, y + BarGap);
    return svg + "</svg>\n";
}

std::string SvgCharts::distribution(const PriceHistogram &all)
{
    const auto counts = bandCounts(all);
    // At least 1 so the bar heights never divide by zero; when every band is empty, no bar is
    // drawn anyway.
    const auto highest
        = std::max<std::uint64_t>(*std::max_element(counts.begin(), counts.end()), 1);
    const int height = HistogramHeight + AxisHeight + Margin * 2;
    std::string svg = open(height, "How many submissions named each band of ten cents");
    // Insets the plot four margins on each side: from 40 to 360 in a width of 400.
    const double from = Margin * 4;
    const double length = Width - from * 2;
    const double bandWidth = length / Bands;
    const double baseline = Margin + HistogramHeight;
    // The tallest bar leaves RowHeight above it for its count.
    const double tallest = HistogramHeight - RowHeight;
    for (int band = 0; band < Bands; ++band) {
        const auto count = counts[static_cast<std::size_t>(band)];
        if (count == 0) {
            continue;
        }
        const double barHeight
            = tallest * static_cast<double>(count) / static_cast<double>(highest);
        const double x = from + band * bandWidth;
        svg += rect(x + BarGap / 2.0, baseline - barHeight, bandWidth - BarGap, barHeight);
        svg += text(x + bandWidth / 2, baseline - barHeight - TextGap, "middle", "value",
            std::to_string(count));
    }
    svg += priceAxis(from, length, baseline);
    return svg + "</svg>\n";
}

std::string SvgCharts::weeklyMedians(
    const WeeklyPrices &weekly, std::optional<std::size_t> stateIndex)
{
    const auto weeks = weekly.weeks();
    const auto series = weeklySeries(weekly, stateIndex);
    const int height = Margin * 2 + WeeklyLegendHeight + WeeklyPlotHeight + AxisHeight;
    std::string svg = open(height,
        "Median price week by week"
            + (stateIndex ? " in " + std::string(StateList[*stateIndex]) + " and" : std::string())
            + " in the whole country; the table below gives the same medians");
    // Returns a chart holding only a message, with no legend, scale or axis.
    if (weeks.empty()) {
        svg += text(Width / 2.0, Margin + WeeklyLegendHeight + WeeklyPlotHeight / 2.0, "middle",
            "value", "No submissions yet");
        return svg + "</svg>\n";
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
        // Legend keys sit LegendSpacing apart from the left margin, one per series.
        const double x = Margin + static_cast<double>(i) * LegendSpacing;
        svg += "<rect class=\"key " + series[i].cssClass + "\" x=\"" + number(x) + "\" y=\""
            + number(Margin + TextGap) + "\" width=\"" + number(LegendSwatch) + "\" height=\""
            + number(TextGap) + "\"/>\n";
        svg += text(x + LegendSwatch + TextGap, Margin + TextBaseline, "start", "", series[i].name);
    }
    const auto [bottom, top] = weeklyScale(series);
    const double plotTop = Margin + WeeklyLegendHeight;
    const double plotLeft = WeeklyPriceLabels;
    const double plotWidth = Width - WeeklyPriceLabels - Margin;
    // Maps top to plotTop and bottom to plotTop + WeeklyPlotHeight; with bottom 210 and top 230,
    // 220 lands at plotTop + 75.
    const auto yOf = [&, bottom = bottom, top = top](double cents) {
        return plotTop + WeeklyPlotHeight * (top - cents) / (top - bottom);
    };
    const int step = tickStep(top - bottom);
    // The first gridline is bottom rounded up to a multiple of step: a bottom of 215 with step 10
    // starts at 220.
    for (int cents = (bottom + step - 1) / step * step; cents <= top; cents += step) {
        svg += line(plotLeft, yOf(cents), plotLeft + plotWidth, yOf(cents));
        svg += text(
            plotLeft - TextGap, yOf(cents) + TextGap, "end", "value", "$" + Money::dollars(cents));
    }
    std::vector<double> xs;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        // A single week sits mid-plot; otherwise the weeks spread evenly, the first at plotLeft
        // and the last at plotLeft + plotWidth.
        xs.push_back(weeks.size() == 1 ? plotLeft + plotWidth / 2
                                       : plotLeft
                    + plotWidth * static_cast<double>(i) / static_cast<double>(weeks.size() - 1));
    }
    for (auto each = series.rbegin(); each != series.rend(); ++each) {
        svg += weeklyLine(*each, xs, yOf);
    }
    const double axisY = plotTop + WeeklyPlotHeight + AxisHeight - AxisLabelLift;
    // With one week, its date is centred under its dot and no end date follows.
    const bool one = weeks.size() == 1;
    svg += text(one ? xs.front() : plotLeft, axisY, one ? "middle" : "start", "value",
        "Week of " + day(weeks.front()));
    if (!one) {
        svg += text(plotLeft + plotWidth, axisY, "end", "value", day(weeks.back()));
    }
    return svg + "</svg>\n";
}

std::string SvgCharts::weeklyMediansText(
    const WeeklyPrices &weekly, std::optional<std::size_t> stateIndex)
{
    const auto weeks = weekly.weeks();
    if (weeks.empty()) {
        return "<p>No submissions yet.</p>\n";
    }
    const auto series = weeklySeries(weekly, stateIndex);
    std::string html = "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-label=\"Weekly "
                       "medians\"><table>\n<thead><tr><th>Week of (Monday, UTC)</th>";
    for (const auto &each : series) {
        html += "<th>" + Html::escape(each.name) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    // Newest first, as a reader looks for the latest weeks.
    for (std::size_t i = weeks.size(); i-- > 0;) {
        html += "<tr><td>" + day(weeks[i]) + "</td>";
        for (const auto &each : series) {
            html += "<td>"
                + (each.medians[i] ? "$" + Money::dollars(*each.medians[i])
                                   : std::string("no submissions"))
                + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table></div>\n";
}

std::string SvgCharts::distributionText(const PriceHistogram &all)
{
    const auto counts = bandCounts(all);
    std::string html = "<ul class=\"bands\">\n";
    bool any = false;
    for (int band = 0; band < Bands; ++band) {
        const auto count = counts[static_cast<std::size_t>(band)];
        if (count == 0) {
            continue;
        }
        any = true;
        const int from = Prices::LowestCents + band * BandCents;
        // Each band names its last cent, from + BandCents - 1; the last band ends at HighestCents
        // because it takes that price too.
        const int to = band + 1 == Bands ? Prices::HighestCents : from + BandCents - 1;
        html += "<li>$" + Money::dollars(from) + " to $" + Money::dollars(to) + ": "
            + std::to_string(count) + "</li>\n";
    }
    // Empty bands are skipped above, so an empty histogram would otherwise leave an empty list.
    if (!any) {
        html += "<li>No submissions yet</li>\n";
    }
    return html + "</ul>\n";
}

} // namespace Tollvane::Server
