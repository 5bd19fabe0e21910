#pragma once

#include <optional>
#include <string>
#include <vector>

class BenchOptions;
class BenchReport;
class ProbeLauncher;

// Start-up to the first frame and peak memory of the program against the bare
// windows, over rounds in which each of them takes its turn.
class StartupMeasurement
{
public:
    StartupMeasurement(const BenchOptions &options, const ProbeLauncher &launcher);

    void run(BenchReport &report);

private:
    struct Sample
    {
        double ms;
        double peakMiB;
        // Where the time and memory go: exec and loading up to the
        // application object, from there to the first paint event, and the
        // first paint.
        double loadMs, setUpMs, paintMs;
        double loadedMiB;
    };

    // A program measured at start-up, and what its rounds gave.
    struct Subject
    {
        std::string path;
        std::string log;
        std::vector<Sample> runs;
    };

    std::optional<Sample> startOnce(const Subject &subject) const;
    void runRounds();
    void addTimeRow(BenchReport &report) const;
    void addMemoryRow(BenchReport &report) const;
    void addWidgetsOnlyRow(BenchReport &report) const;
    void addPhaseNotes(BenchReport &report) const;
    // The Widgets-only window's runs; none when it was not measured or never painted.
    const std::vector<Sample> *widgetsOnlyRuns() const;

    static std::vector<double> field(const std::vector<Sample> &runs, double Sample::*member);
    static std::string phases(const std::vector<Sample> &runs);

    const BenchOptions &m_options;
    const ProbeLauncher &m_launcher;
    // The program, the bare window and, when given, the Widgets-only window.
    std::vector<Subject> m_subjects;
    int m_failures = 0;
};
