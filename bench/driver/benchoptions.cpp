/*
 * Holds the bench driver's settings. The constructor fills in paths beside the running executable.
 * parse() then walks the arguments in flag-value pairs and hands each pair to apply(), which
 * overwrites the matching setting or records an error. The first refused flag or value stops
 * parsing with Invalid and leaves error() set. A help flag met before that returns Help. usage()
 * builds the help text and quotes DefaultStartupRuns.
 */
#include "benchoptions.h"

#include "process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char *HelpFlag = "--help";
constexpr const char *ShortHelpFlag = "-h";
constexpr const char *ProgramFlag = "--program";
constexpr const char *BareFlag = "--bare";
constexpr const char *WidgetsOnlyFlag = "--widgets-only";
constexpr const char *ProbeFlag = "--probe";
constexpr const char *LogsFlag = "--logs";
constexpr const char *OnlyFlag = "--only";
constexpr const char *RunsFlag = "--runs";
// Every flag but the help takes a value.
constexpr std::array<const char *, 7> ValueFlags { ProgramFlag, BareFlag, WidgetsOnlyFlag,
    ProbeFlag, LogsFlag, OnlyFlag, RunsFlag };
// Any --runs value below this, zero or negative included, is raised to it.
constexpr int MinimumStartupRuns = 1;

bool isValueFlag(const std::string &name)
{
    return std::find(ValueFlags.begin(), ValueFlags.end(), name) != ValueFlags.end();
}

// A whole decimal number, or nothing.
bool parseInteger(const std::string &text, int &value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    // errno is cleared first so that ERANGE can only come from this strtol call.
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Trailing text such as "12x" is refused, as are numbers outside the long or int range.
    if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

} // namespace

BenchOptions::BenchOptions()
{
    const std::string here = executableDirectory();
    // Each path is built from the driver's own directory, so the defaults hold only when the
    // driver runs from its build tree.
    m_probe = here + "/libtollvane_bench_probe.so";
    m_bare = here + "/tollvane_bare_window";
    m_widgetsOnly = here + "/tollvane_bare_widgets_window";
    m_program = here + "/../app/tollvane";
    m_logDirectory = "/tmp";
}

BenchOptions::Outcome BenchOptions::parse(const std::vector<std::string> &arguments)
{
    // The index steps by two because every flag other than help consumes the argument after it.
    // When a flag repeats, the later value wins.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string &name = arguments[i];
        // Help is honoured only if it is reached before an error. Anything after it is not
        // examined.
        if (name == HelpFlag || name == ShortHelpFlag)
            return Outcome::Help;
        if (!isValueFlag(name)) {
            m_error = "unknown option " + name;
            return Outcome::Invalid;
        }
        // A value flag in last place has nothing to take.
        if (i + 1 == arguments.size()) {
            m_error = name + " needs a value";
            return Outcome::Invalid;
        }
        if (!apply(name, arguments[i + 1]))
            return Outcome::Invalid;
    }
    return Outcome::Run;
}

bool BenchOptions::apply(const std::string &name, const std::string &value)
{
    if (name == ProgramFlag) {
        m_program = value;
    } else if (name == BareFlag) {
        m_bare = value;
    } else if (name == WidgetsOnlyFlag) {
        m_widgetsOnly = value;
    } else if (name == ProbeFlag) {
        m_probe = value;
    } else if (name == LogsFlag) {
        m_logDirectory = value;
    } else if (name == OnlyFlag) {
        // Only the three part names are accepted, and m_only keeps the last one given.
        if (value != StartupPart && value != IdlePart && value != ShowPart) {
            m_error = std::string(OnlyFlag) + " takes startup, idle or show, not " + value;
            return false;
        }
        m_only = value;
    } else { // RunsFlag, the last of ValueFlags
        int runs = 0;
        if (!parseInteger(value, runs)) {
            m_error = std::string(RunsFlag) + " takes a whole number, not " + value;
            return false;
        }
        // The final branch assumes the flag is --runs, because isValueFlag has already narrowed
        // the name to the seven value flags.
        m_startupRuns = std::max(MinimumStartupRuns, runs);
    }
    return true;
}

std::string BenchOptions::usage(const std::string &programName)
{
    return "usage: " + programName
        + " [--only startup|idle|show] [--runs N] [--program PATH] [--bare PATH]\n"
          "       [--widgets-only PATH] [--probe PATH] [--logs DIR]\n"
          "Measures the program against its floors and goals and prints one table; run it\n"
          "through tests/with-xvfb and tests/with-pulseaudio (see scripts/bench).\n"
          "  --only PART          one part of the table: startup, idle or show\n"
          "  --runs N             start-up rounds after the warm-up ("
        + std::to_string(DefaultStartupRuns)
        + ")\n"
          "  --program PATH       the program (../app/tollvane beside the driver)\n"
          "  --bare PATH          the bare window, the start-up floor\n"
          "  --widgets-only PATH  the bare window without Qt Multimedia (\"\" for none)\n"
          "  --probe PATH         the probe library preloaded into each\n"
          "  --logs DIR           where the measured programs' logs go (/tmp)\n"
          "Exits with 1 when a goal is missed, and with 2 when a measurement could not be\n"
          "made or the command line is wrong.\n";
}
