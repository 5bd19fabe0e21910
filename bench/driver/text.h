#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// Text helpers: numbers into the table's cells, and the probe's lines into
// their space-separated words.

// `pattern` (printf style) filled in with up to four numbers.
inline std::string format(const char *pattern, double a, double b = 0, double c = 0, double d = 0)
{
    constexpr std::size_t Capacity = 256;
    char text[Capacity];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

inline std::vector<std::string> words(const std::string &line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

// The number that is word `index` of `line`, or -1 when there is no such word.
inline std::int64_t numberAt(const std::string &line, std::size_t index)
{
    const std::vector<std::string> parts = words(line);
    return index < parts.size() ? std::stoll(parts[index]) : -1;
}

// Whether `line` begins with `prefix`.
inline bool startsWith(const std::string &line, const std::string &prefix)
{
    return line.rfind(prefix, 0) == 0;
}
