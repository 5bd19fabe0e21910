#include "server/pages/svg_charts.h"

#include "common/prices.h"
#include "server/text/html.h"
#include "server/text/money.h"

#include <algorithm>
#include <cstdio>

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
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string open(int height, std::string_view label)
{
    return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(Width) + " "
        + std::to_string(height) + "\" role=\"img\" aria-label=\"" + Html::escape(label)
        + "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
}

std::string text(double x, double y, std::string_view anchor, std::string_view cssClass,
    std::string_view content)
{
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
    return from + (cents - Prices::LowestCents) / Range * length;
}

std::string priceAxis(double from, double length, double y)
{
    std::string svg = line(from, y, from + length, y);
    for (int cents = Prices::LowestCents; cents <= Prices::HighestCents;
         cents += AxisLabelStepCents) {
        svg += text(scale(cents, from, length), y + AxisHeight - AxisLabelLift, "middle", "value",
            "$" + Money::dollars(cents));
    }
    return svg;
}
constexpr int Bands = (Prices::HighestCents - Prices::LowestCents) / BandCents;

// How many submissions fall into each band of BandCents (the last band
// takes the highest price too).
std::array<std::uint64_t, Bands> bandCounts(const PriceHistogram &all)
{
    std::array<std::uint64_t, Bands> counts {};
    for (int cents = Prices::LowestCents; cents <= Prices::HighestCents;
         cents += Prices::StepCents) {
        const int band = std::min((cents - Prices::LowestCents) / BandCents, Bands - 1);
        counts[static_cast<std::size_t>(band)] += all.countAt(cents);
    }
    return counts;
}
} // namespace

std::string SvgCharts::medianByState(const ResultsSnapshot &snapshot)
{
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < snapshot.states.size(); ++i) {
        if (snapshot.states[i].total() > 0) {
            shown.push_back(i);
        }
    }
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
    if (shown.empty()) {
        y += RowHeight;
    }
    svg += priceAxis(barFrom, barLength, y + BarGap);
    return svg + "</svg>\n";
}

std::string SvgCharts::distribution(const PriceHistogram &all)
{
    const auto counts = bandCounts(all);
    const auto highest
        = std::max<std::uint64_t>(*std::max_element(counts.begin(), counts.end()), 1);
    const int height = HistogramHeight + AxisHeight + Margin * 2;
    std::string svg = open(height, "How many submissions named each band of ten cents");
    const double from = Margin * 4;
    const double length = Width - from * 2;
    const double bandWidth = length / Bands;
    const double baseline = Margin + HistogramHeight;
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
        const int to = band + 1 == Bands ? Prices::HighestCents : from + BandCents - 1;
        html += "<li>$" + Money::dollars(from) + " to $" + Money::dollars(to) + ": "
            + std::to_string(count) + "</li>\n";
    }
    if (!any) {
        html += "<li>No submissions yet</li>\n";
    }
    return html + "</ul>\n";
}

} // namespace Tollvane::Server
