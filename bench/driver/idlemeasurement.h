#pragma once

#include <string>

class BenchReport;
class ProbeLauncher;

// CPU time the program spends on its intro screen while the prompt blinks,
// against the bare window's over the same stretch.
class IdleMeasurement
{
public:
    IdleMeasurement(std::string program, std::string bare, const ProbeLauncher &launcher);

    void run(BenchReport &report);

private:
    std::string m_program;
    std::string m_bare;
    const ProbeLauncher &m_launcher;
};
