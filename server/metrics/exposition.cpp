/*
 * Builds a metrics page in the Prometheus text format: family writes a HELP and a TYPE line for a
 * metric name, and each sample call adds one line of name, optional labels in braces and value.
 * Integer samples go through std::to_string; decimal renders a count of small units as a
 * fixed-point number without floating point.
 */
#include "server/metrics/exposition.h"

namespace Tollvane::Server {

namespace {
constexpr std::uint64_t DecimalBase = 10;

void appendLabelValue(std::string &text, std::string_view value)
{
    for (const char c : value) {
        // Label values escape backslash, double quote and newline, the three characters the format
        // requires escaped there.
        if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else {
            text += c;
        }
    }
}
} // namespace

void Exposition::family(std::string_view name, std::string_view type, std::string_view help)
{
    m_text += "# HELP ";
    m_text += name;
    m_text += ' ';
    m_text += help;
    m_text += "\n# TYPE ";
    m_text += name;
    m_text += ' ';
    m_text += type;
    m_text += '\n';
}

void Exposition::sample(std::string_view name, const Labels &labels, const std::string &value)
{
    m_text += name;
    if (!labels.empty()) {
        m_text += '{';
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Labels are comma-separated, with none before the first.
            m_text += i == 0 ? "" : ",";
            m_text += labels[i].first;
            m_text += "=\"";
            appendLabelValue(m_text, labels[i].second);
            m_text += '"';
        }
        m_text += '}';
    }
    m_text += ' ';
    m_text += value;
    m_text += '\n';
}

void Exposition::sample(std::string_view name, const Labels &labels, std::uint64_t value)
{
    sample(name, labels, std::to_string(value));
}

void Exposition::sample(std::string_view name, const Labels &labels, std::int64_t value)
{
    sample(name, labels, std::to_string(value));
}

std::string Exposition::decimal(std::uint64_t value, std::uint64_t unitsPerBase)
{
    // value counts units of which unitsPerBase make one: 1500 with 1000 gives "1" and a remainder
    // of 500.
    auto text = std::to_string(value / unitsPerBase);
    auto fraction = value % unitsPerBase;
    // An exact multiple is written with no decimal point.
    if (fraction == 0) {
        return text;
    }
    text += '.';
    // Digits are produced from the largest place down and stop once the remainder is zero:
    // remainder 500 gives "5", so "1.5"; 1005 gives "0", "0", "5", so "1.005".
    for (auto place = unitsPerBase / DecimalBase; place > 0 && fraction > 0; place /= DecimalBase) {
        text += static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
    return text;
}

} // namespace Tollvane::Server
