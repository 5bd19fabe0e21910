/*
 * Spawns child processes with fork and execve, wiring standard input, output and error and, for
 * probed runs, two pipes on descriptors 3 and 4. Lines from the probe pipe are split by a
 * LineChannel reader thread and handed to waiters under a mutex and condition variable.
 * ChildProcess holds the pid, the command pipe and the channel, and kills and reaps a child still
 * running when destroyed. runToEnd and outputOf wrap spawn for short helper commands.
 */
#include "process.h"

#include "clock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void closeIfOpen(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string variableName(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

// Writes "launch <ns>\n" without anything that is unsafe between fork and exec.
void writeLaunchLine(int fd)
{
    // Digits are collected least significant first, so 1234 is stored as 4321 and copied back in
    // reverse below.
    char digits[32];
    int count = 0;
    std::int64_t value = monotonicNs();
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < int(sizeof digits));
    char line[48] = "launch ";
    int length = 7;
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    // The result is ignored, because the child has no way to report anything before exec.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, size_t(length));
}

} // namespace

LineChannel::LineChannel(int fd)
    : m_fd(fd)
    , m_thread([this] { readLoop(); })
{ }

LineChannel::~LineChannel()
{
    // The join waits for end of input, which comes only once every writing end of the pipe is
    // closed.
    m_thread.join();
    ::close(m_fd);
}

void LineChannel::readLoop()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Bytes after the last newline stay in pending until a later read completes the line; a
        // final partial line at end of input is dropped.
        pending.append(buffer, size_t(got));
        std::size_t end;
        std::lock_guard lock(m_mutex);
        while ((end = pending.find('\n')) != std::string::npos) {
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    std::lock_guard lock(m_mutex);
    // Set under the lock, so a waiter sees the end together with the last lines.
    m_ended = true;
    m_changed.notify_all();
}

std::optional<std::string> LineChannel::waitFor(
    const std::function<bool(const std::string &)> &match, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The cursor is shared by all callers: lines that fail a match are passed over, and a
        // later waitFor never sees them.
        for (; m_cursor < m_lines.size(); ++m_cursor) {
            if (match(m_lines[m_cursor]))
                return m_lines[m_cursor++];
        }
        if (m_ended)
            return std::nullopt;
        // After a time-out, lines that arrived in the meantime are still scanned once before
        // giving up.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout
            && m_cursor >= m_lines.size())
            return std::nullopt;
    }
}

std::optional<std::string> LineChannel::waitForPrefix(const std::string &prefix, int timeoutMs)
{
    return waitFor(
        [&prefix](const std::string &line) { return line.rfind(prefix, 0) == 0; }, timeoutMs);
}

std::vector<std::string> LineChannel::all() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::unique_ptr<ChildProcess> ChildProcess::spawn(const SpawnOptions &options)
{
    // Everything the child needs is prepared before fork(): between fork and
    // exec it only duplicates descriptors, reads the clock and writes.
    std::vector<std::string> environment;
    // Drops each inherited variable that an entry in the options sets, so the added value is the
    // only one.
    for (char **entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const std::string &added : options.environment)
            replaced = replaced || variableName(added) == variableName(text);
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (options.probe) {
        environment.emplace_back("TOLLVANE_PROBE_FD=3");
        environment.emplace_back("TOLLVANE_PROBE_CMD_FD=4");
    }
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.argv;
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::string program = options.argv.at(0);
    // Each PATH element is tried in order, and an empty element yields a candidate starting with
    // '/'. The loop ends once start passes the end of the string. If no candidate is executable,
    // the bare name goes to execve unchanged.
    if (program.find('/') == std::string::npos) {
        const char *path = std::getenv("PATH");
        std::string directories = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= directories.size()) {
            const std::size_t end = std::min(directories.find(':', start), directories.size());
            const std::string candidate = directories.substr(start, end - start) + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) {
                program = candidate;
                break;
            }
            start = end + 1;
        }
    }

    int in = ::open(options.standardInput.c_str(), O_RDONLY | O_CLOEXEC);
    // O_CLOEXEC keeps these from surviving exec, while the dup2 copies on descriptors 0 to 2 do
    // not carry the flag.
    int log = ::open(options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (in < 0 || log < 0)
        throw std::runtime_error("cannot open " + options.standardInput + " or " + options.logPath);
    int probeOut[2] = { -1, -1 };
    int probeIn[2] = { -1, -1 };
    int output[2] = { -1, -1 };
    if (options.probe && (::pipe2(probeOut, O_CLOEXEC) != 0 || ::pipe2(probeIn, O_CLOEXEC) != 0))
        throw std::runtime_error("pipe failed");
    if (options.captureStandardOutput && ::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(options.captureStandardOutput ? output[1] : log, 1);
        ::dup2(log, 2);
        if (options.probe) {
            // Moved to 10 or above first, so the dup2 onto 3 and 4 cannot overwrite a pipe end
            // that happens to sit on 3 or 4.
            const int out = ::fcntl(probeOut[1], F_DUPFD_CLOEXEC, 10);
            const int commands = ::fcntl(probeIn[0], F_DUPFD_CLOEXEC, 10);
            ::dup2(out, 3);
            ::dup2(commands, 4);
            // Written last before exec, so the stamp is as close to the exec as the child can take
            // it.
            writeLaunchLine(3);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }

    auto child = std::unique_ptr<ChildProcess>(new ChildProcess);
    child->m_pid = pid;
    ::close(in);
    ::close(log);
    if (options.probe) {
        ::close(probeOut[1]);
        ::close(probeIn[0]);
        child->m_commands = probeIn[1];
        child->m_lines = std::make_unique<LineChannel>(probeOut[0]);
    }
    if (options.captureStandardOutput) {
        ::close(output[1]);
        child->m_stdout = output[0];
    }
    return child;
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped) {
        ::kill(m_pid, SIGKILL);
        waitExit(5000);
    }
    closeIfOpen(m_commands);
    closeIfOpen(m_stdout);
    m_lines.reset(); // joins the reader, which ends with the child
}

void ChildProcess::command(const std::string &line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(m_commands, text.data(), text.size());
}

void ChildProcess::signal(int number)
{
    if (!m_reaped)
        ::kill(m_pid, number);
}

std::optional<int> ChildProcess::waitExit(int timeoutMs)
{
    const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1'000'000;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_reaped = true;
            // A death by signal maps to 128 + signal, so SIGKILL reads as 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || monotonicNs() > deadline)
            return std::nullopt;
        ::usleep(2000);
    }
}

int runToEnd(const std::vector<std::string> &argv, int timeoutMs)
{
    SpawnOptions options;
    options.argv = argv;
    auto child = ChildProcess::spawn(options);
    // -1 when the helper is still running at the timeout; the destructor then kills it.
    return child->waitExit(timeoutMs).value_or(-1);
}

std::optional<std::string> outputOf(const std::vector<std::string> &argv, int timeoutMs)
{
    SpawnOptions options;
    options.argv = argv;
    options.captureStandardOutput = true;
    auto child = ChildProcess::spawn(options);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // Reads to end of file before waiting, so a helper that fills the pipe is not left blocked.
    while ((got = ::read(child->standardOutput(), buffer, sizeof buffer)) > 0
        || (got < 0 && errno == EINTR)) {
        if (got > 0)
            text.append(buffer, size_t(got));
    }
    if (child->waitExit(timeoutMs).value_or(-1) != 0)
        return std::nullopt;
    return text;
}

std::string executableDirectory()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string full(path, size_t(length));
    return full.substr(0, full.rfind('/'));
}
