/*
 * Reads a process's peak resident memory, its utime plus stime in ticks, and the summed scheduler
 * run time of its threads from /proc. It returns NaN, -1 or a partial sum when a file cannot be
 * read.
 */
#include "procfs.h"

#include "text.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace procfs {

namespace {

constexpr double KiBPerMiB = 1024;
// Fields of /proc/PID/stat counted from the state, the first after the
// command's closing parenthesis (field 3): utime is field 14, stime 15.
constexpr std::size_t UtimeAfterCommand = 11;
constexpr std::size_t StimeAfterCommand = 12;

std::string procPath(pid_t pid)
{
    return "/proc/" + std::to_string(pid);
}

} // namespace

double peakMemoryMiB(pid_t pid)
{
    std::ifstream status(procPath(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (startsWith(line, "VmHWM:"))
            return double(numberAt(line, 1)) / KiBPerMiB;
    }
    return std::nan("");
}

long cpuTicks(pid_t pid)
{
    std::ifstream stat(procPath(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searching from the end skips any ')' inside the command name.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    const std::vector<std::string> fields = words(text.substr(close + 1));
    if (fields.size() <= StimeAfterCommand)
        return -1;
    return std::stol(fields[UtimeAfterCommand]) + std::stol(fields[StimeAfterCommand]);
}

std::int64_t onCpuNs(pid_t pid)
{
    std::int64_t total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(procPath(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::int64_t ns = 0;
        // The first number in schedstat is the time spent on a CPU; a thread that ends between
        // listing and opening adds nothing.
        if (schedstat >> ns)
            total += ns;
    }
    return total;
}

} // namespace procfs
