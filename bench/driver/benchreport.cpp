/*
 * Collects rows of four cells and notes, then prints them as a pipe-separated table. print() sizes
 * each column to its widest cell, header included, and pads every cell to that width. The add
 * methods set the flags that exitCode() uses.
 */
#include "benchreport.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t Columns = 4;
using Cells = std::array<std::string, Columns>;

// Characters as the terminal shows them: UTF-8 continuation bytes take no room.
std::size_t displayWidth(const std::string &text)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are not counted. For example,
    // "µs" is three bytes but counts as width 2.
    constexpr unsigned char ContinuationMask = 0xC0;
    constexpr unsigned char ContinuationBits = 0x80;
    std::size_t width = 0;
    for (const unsigned char c : text)
        width += (c & ContinuationMask) != ContinuationBits;
    return width;
}

} // namespace

void BenchReport::addRow(std::string measure, std::string value, std::string goal, bool met)
{
    // Once a goal is missed the flag stays set, whatever rows follow.
    m_anyMissed = m_anyMissed || !met;
    m_rows.push_back(
        { std::move(measure), std::move(value), std::move(goal), met ? "ok" : "MISSED" });
}

void BenchReport::addInfoRow(std::string measure, std::string value, std::string about)
{
    m_rows.push_back({ std::move(measure), std::move(value), std::move(about), "info" });
}

void BenchReport::addNotMeasured(std::string measure, const std::string &why, std::string goal)
{
    m_anyNotRun = true;
    m_rows.push_back({ std::move(measure), "not measured: " + why, std::move(goal), "NOT RUN" });
}

void BenchReport::addNote(std::string note)
{
    m_notes.push_back(std::move(note));
}

void BenchReport::print(std::ostream &out) const
{
    const Cells header { "Measure", "Value", "Floor / goal", "Verdict" };
    std::vector<Cells> lines;
    for (const Row &row : m_rows)
        lines.push_back({ row.measure, row.value, row.goal, row.verdict });
    std::array<std::size_t, Columns> widths {};
    for (std::size_t i = 0; i < Columns; ++i)
        widths[i] = displayWidth(header[i]);
    for (const Cells &cells : lines) {
        for (std::size_t i = 0; i < Columns; ++i)
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
    }
    const auto printLine = [&](const Cells &cells) {
        std::string text = "|";
        for (std::size_t i = 0; i < Columns; ++i)
            text += " " + cells[i] + std::string(widths[i] - displayWidth(cells[i]), ' ') + " |";
        out << text << "\n";
    };
    printLine(header);
    Cells rule;
    for (std::size_t i = 0; i < Columns; ++i)
        rule[i] = std::string(widths[i], '-');
    printLine(rule);
    for (const Cells &cells : lines)
        printLine(cells);
    for (const std::string &note : m_notes)
        out << "note: " << note << "\n";
    out.flush();
}

int BenchReport::exitCode() const
{
    // A figure that was not measured outranks a missed goal, so one NOT RUN row makes the exit 2
    // even when goals were missed.
    return m_anyNotRun ? NotRunExit : m_anyMissed ? MissedExit : AllMetExit;
}
