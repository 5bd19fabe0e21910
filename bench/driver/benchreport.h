#pragma once

#include <ostream>
#include <string>
#include <vector>

// The table the measurements fill in: one row per figure with its floor or
// goal and verdict, and notes below it; its verdicts make the exit status.
class BenchReport
{
public:
    static constexpr int AllMetExit = 0;
    static constexpr int MissedExit = 1;
    static constexpr int NotRunExit = 2;

    void addRow(std::string measure, std::string value, std::string goal, bool met);
    // A figure for reference, with no goal of its own.
    void addInfoRow(std::string measure, std::string value, std::string about);
    void addNotMeasured(std::string measure, const std::string &why, std::string goal);
    void addNote(std::string note);

    void print(std::ostream &out) const;
    // NotRunExit when a figure could not be measured, else MissedExit when a
    // goal was missed, else AllMetExit.
    int exitCode() const;

private:
    struct Row
    {
        std::string measure;
        std::string value;
        std::string goal;
        std::string verdict;
    };

    std::vector<Row> m_rows;
    std::vector<std::string> m_notes;
    bool m_anyMissed = false;
    bool m_anyNotRun = false;
};
