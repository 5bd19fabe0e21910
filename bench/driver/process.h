#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Lines read from a descriptor by a thread of their own, kept in arrival order.
class LineChannel
{
public:
    explicit LineChannel(int fd);
    ~LineChannel();
    LineChannel(const LineChannel &) = delete;
    LineChannel &operator=(const LineChannel &) = delete;

    // The first line after the cursor that satisfies `match`, waiting up to
    // `timeoutMs`; the cursor moves past it. Nothing on time-out or end of input.
    std::optional<std::string> waitFor(
        const std::function<bool(const std::string &)> &match, int timeoutMs);
    std::optional<std::string> waitForPrefix(const std::string &prefix, int timeoutMs);

    // Every line received so far.
    std::vector<std::string> all() const;

private:
    void readLoop();

    int m_fd;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::size_t m_cursor = 0;
    bool m_ended = false;
    std::thread m_thread;
};

struct SpawnOptions
{
    std::vector<std::string>
        argv; // argv[0] is the program; a path without "/" is looked up in PATH
    std::vector<std::string> environment; // "NAME=value" entries added to or replacing the driver's
    // Probe pipes: the child's fd 3 carries lines to lines(), fd 4 carries
    // command(); the child writes "launch <ns>" to fd 3 just before exec.
    bool probe = false;
    std::string standardInput = "/dev/null";
    bool captureStandardOutput = false; // readable through standardOutput()
    std::string logPath = "/dev/null"; // standard error, and standard output unless captured
};

// A child process; ended with SIGKILL when destroyed while still running.
class ChildProcess
{
public:
    static std::unique_ptr<ChildProcess> spawn(const SpawnOptions &options);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    LineChannel *lines() const { return m_lines.get(); }
    void command(const std::string &line);
    int standardOutput() const { return m_stdout; }

    void signal(int number);
    // The exit status once the child has ended, waiting up to `timeoutMs`.
    std::optional<int> waitExit(int timeoutMs);

private:
    ChildProcess() = default;

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_commands = -1;
    int m_stdout = -1;
    std::unique_ptr<LineChannel> m_lines;
};

// Runs a helper to its end and returns its exit status (-1 if it could not run).
int runToEnd(const std::vector<std::string> &argv, int timeoutMs = 10000);
// Runs a helper to its end and returns what it printed, or nothing if it failed.
std::optional<std::string> outputOf(const std::vector<std::string> &argv, int timeoutMs = 10000);

// The program's own directory, for finding its sibling targets.
std::string executableDirectory();
