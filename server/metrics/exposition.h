#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tollvane::Server {

// Metrics written in Prometheus' text exposition format (version 0.0.4):
// each family's HELP and TYPE lines, then its samples, label values
// escaped.
class Exposition
{
public:
    static constexpr std::string_view ContentType = "text/plain; version=0.0.4; charset=utf-8";
    using Labels = std::vector<std::pair<std::string, std::string>>;

    void family(std::string_view name, std::string_view type, std::string_view help);
    void sample(std::string_view name, const Labels &labels, std::uint64_t value);
    void sample(std::string_view name, const Labels &labels, std::int64_t value);
    // A value already written as a number.
    void sample(std::string_view name, const Labels &labels, const std::string &value);
    // value / unitsPerBase as a decimal number, exactly ("0.0025").
    static std::string decimal(std::uint64_t value, std::uint64_t unitsPerBase);
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace Tollvane::Server
