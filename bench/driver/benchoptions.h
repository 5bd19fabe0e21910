#pragma once

#include <string>
#include <vector>

// The driver's command line: which programs to measure, where their logs go
// and which part to run; unknown flags are refused.
class BenchOptions
{
public:
    enum class Outcome { Run, Help, Invalid };

    // Exit status for a command line that was refused.
    static constexpr int UsageExit = 2;
    // Start-up rounds after the warm-up: fewer leave the medians at the mercy
    // of this machine's run-to-run noise.
    static constexpr int DefaultStartupRuns = 31;
    static constexpr const char *StartupPart = "startup";
    static constexpr const char *IdlePart = "idle";
    static constexpr const char *ShowPart = "show";

    // Defaults: the sibling targets of a build tree, logs in /tmp, every part.
    BenchOptions();

    // Reads `arguments` (the command line without the program's name); on
    // Invalid, error() says why.
    Outcome parse(const std::vector<std::string> &arguments);
    const std::string &error() const { return m_error; }
    static std::string usage(const std::string &programName);

    // Whether `part` (one of the *Part names) is to run.
    bool wants(const std::string &part) const { return m_only.empty() || m_only == part; }

    const std::string &program() const { return m_program; }
    const std::string &bare() const { return m_bare; }
    // The bare window without Qt Multimedia; none when empty.
    const std::string &widgetsOnly() const { return m_widgetsOnly; }
    const std::string &probe() const { return m_probe; }
    const std::string &logDirectory() const { return m_logDirectory; }
    int startupRuns() const { return m_startupRuns; }

private:
    // Takes `value` for flag `name`, one that takes a value; false with the
    // error set when the value will not do.
    bool apply(const std::string &name, const std::string &value);

    std::string m_only; // one part; every part when empty
    std::string m_program;
    std::string m_bare;
    std::string m_widgetsOnly;
    std::string m_probe;
    std::string m_logDirectory;
    int m_startupRuns = DefaultStartupRuns;
    std::string m_error;
};
